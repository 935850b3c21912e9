#pragma once
// The phone about page: the text that ships with the application under the bar "关于". The
// tablet page shows the same text view.
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "widgets/QBNavgationbar.h"

#include <memory>
#include <optional>
#include <string>

class QBAboutViewController : public pf::ViewController {
public:
    explicit QBAboutViewController(Token token) : pf::ViewController(token) {}
    static std::shared_ptr<QBAboutViewController> create();

    // The file's text, empty when there is none or it cannot be read.
    static std::string aboutText(const std::optional<std::string>& path);
    // A read-only text view at `frame` with the bundle's "about" text.
    static std::shared_ptr<pf::TextView> makeTextView(const pf::Rect& frame);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    const std::shared_ptr<QBNavgationbar>& bar() const { return m_bar; }
    const std::shared_ptr<pf::TextView>& textView() const { return m_textView; }

private:
    std::shared_ptr<QBNavgationbar> m_bar;
    std::shared_ptr<pf::TextView> m_textView;
};
