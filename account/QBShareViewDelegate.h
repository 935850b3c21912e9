#pragma once
// What the share sheet tells its owner: the index of the tapped title in the array it was
// made with. Sent before the sheet closes.
class QBShareView;

class QBShareViewDelegate {
public:
    virtual ~QBShareViewDelegate() = default;
    virtual void shareViewDidSelecteWithButtonIndex(QBShareView& shareView, int buttonIndex) {}
};
