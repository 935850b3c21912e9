#pragma once
// What the share sheet tells its owner: the position of the tapped title in the array it was
// made with, before the sheet starts to fade. A delegate that does not answer hears nothing.
class QBShareView;

class QBShareViewDelegate {
public:
    virtual ~QBShareViewDelegate() = default;
    virtual bool answersShareViewDidSelecte() const { return true; }
    virtual void shareViewDidSelecteWithButtonIndex(QBShareView& shareView, int buttonIndex) {}
};
