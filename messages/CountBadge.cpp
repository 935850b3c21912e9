#include "messages/CountBadge.h"

#include "data/QBUtil.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"

double CountBadge::fitAboutCentre(pf::Label& label) {
    label.setBackgroundColor(QBUtil::colorWithRed(255, 206, 11));
    label.setClipsToBounds(true);
    // A count back above zero shows its badge again.
    label.setHidden(label.text() == "0");
    if (pf::utf16Length(label.text()) >= 4) label.setText("...");
    const size_t chars = pf::utf16Length(label.text());
    const pf::Rect f = label.frame();
    double width = label.sizeThatFits(f.size).width + 6.0 * static_cast<double>(chars);
    if (chars == 1) width = f.height();
    label.setFrame({f.midX() - width / 2, f.y(), width, f.height()});
    label.layer().setCornerRadius(f.height() / 2);
    return width;
}
