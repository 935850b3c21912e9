#pragma once
// The base of every waterfall grid cell. Subclasses add their content and size it from the
// frame the grid gives them.
#include "platform/ui/View.h"

#include <memory>
#include <string>

class WaterflowCell : public pf::View {
public:
    WaterflowCell(Token token, std::string reuseIdentifier);
    static std::shared_ptr<WaterflowCell> initWithReuseIdentifier(const std::string& reuseIdentifier);

    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    bool selected() const { return m_selected; }
    virtual void setSelected(bool selected) { m_selected = selected; }

    std::string dumpAttributes() const override;

private:
    std::string m_reuseIdentifier;
    bool m_selected = false;
};
