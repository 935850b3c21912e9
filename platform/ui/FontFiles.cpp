#include "platform/ui/FontFiles.h"

namespace pf {

FontFiles FontFiles::system() {
    return {
        {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
         "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
         "/usr/share/fonts/truetype/arphic/uming.ttc"},
        {"/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"},
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
    };
}

} // namespace pf
