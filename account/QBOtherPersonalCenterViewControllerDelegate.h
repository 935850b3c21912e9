#pragma once
// What the tablet topic panel that shows another user's page implements; the page itself
// never calls it.
class QBOtherPersonalCenterViewController;

class QBOtherPersonalCenterViewControllerDelegate {
public:
    virtual ~QBOtherPersonalCenterViewControllerDelegate() = default;
    virtual void QBOtherPersonalCenterViewControllerIsluntan(QBOtherPersonalCenterViewController& page,
                                                             bool isluntan) = 0;
};
