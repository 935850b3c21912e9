#pragma once
// The table row of one status in three layouts: the phone user page, the tablet list and the
// tablet user page. One layout call builds the whole row from an empty content view and
// computes its height; pictures load only when the list starts them, so laying out many
// rows costs no network.
#include "microblog/WeiboCellDelegate.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/TableViewCell.h"
#include "widgets/QBWebViewWithImage.h"
#include "widgets/QBWebViewWithImageDelegate.h"

#include <cstdint>
#include <memory>
#include <string>

namespace pf {
class TableView;
}

class WeiboCell : public pf::TableViewCell, public QBWebViewWithImageDelegate, public pf::RichTextLabelDelegate {
public:
    enum class Layout { Phone, TabletList, TabletUser };

    static constexpr const char* kHeaderIdentifier = "header";
    static constexpr const char* kInfoIdentifier = "info";
    static constexpr const char* kVerifiedPicture = "weibo_verified.png";
    static constexpr const char* kRepostBoxPicture = "weibo_repost.png";
    static constexpr const char* kCommentPicture = "comment.png";
    // The markup labels start this high and shrink to fit.
    static constexpr double kLabelStartHeight = 1000;

    // What a layout call draws; every text may be empty (nothing drawn for it).
    struct Content {
        std::string cellIdentifier;
        std::string headerImageViewUrl;
        std::string headerImageViewGuid;
        bool showVerifiedImageView = false;
        std::string name;
        std::string date;
        std::string info;
        std::string infoImageViewUrl;
        std::string infoImageViewGuid;
        std::string rePostInfo;
        std::string rePostInfoImageViewUrl;
        std::string rePostInfoImageViewGuid;
        std::string comefrom;
        int64_t rePostCount = 0;
        int64_t commentCount = 0;
        int64_t myRepostCount = 0;
        int64_t myCommentCount = 0;
        bool showLineView = false;

        // The arguments a list fills from a status record. A status is drawn with its
        // reposted status when that has a "text" and, for the list server's statuses
        // (withListFlag), only when "weibocontentid" is non-zero as well.
        static Content fromStatus(const pf::Value& status, bool withListFlag, bool showLineView);
    };

    WeiboCell(Token token, std::string reuseIdentifier);
    ~WeiboCell() override;
    static std::shared_ptr<WeiboCell> initWithStyle(pf::TableViewCellStyle style, const std::string& reuseIdentifier);
    // Start the downloads of the table's visible rows: their avatars; their own and reposted pictures.
    static void startVisibleAvatars(const pf::TableView& table);
    static void startVisiblePictures(const pf::TableView& table);

    void loadCellIdentifier(const Content& content);
    void loadiPadCellIdentifier(const Content& content);
    void loadWeiboUseriPadCellIdentifier(const Content& content);
    void load(Layout layout, const Content& content);
    // The height a load of the content gives, from its texts alone (no views built): a list
    // places every row by it and builds cells only for the rows it shows.
    static double heightFor(Layout layout, const Content& content);

    // Taps.
    void commentButtonClick();
    void qbWebViewWithImageClicked(QBWebViewWithImage& view) override;
    void richTextLabelDidSelectLinkWithURL(pf::RichTextLabel& label, const std::string& url) override;
    void richTextLabelDidTapOutsideLinks(pf::RichTextLabel& label) override;

    std::weak_ptr<WeiboCellDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<WeiboCellDelegate> delegate) { m_delegate = std::move(delegate); }
    double height() const { return m_height; }
    const std::string& cellIdentifier() const { return m_cellIdentifier; }
    const std::shared_ptr<QBWebViewWithImage>& headerImageView() const { return m_headerImageView; }
    const std::shared_ptr<pf::ImageView>& verifiedImageView() const { return m_verifiedImageView; }
    const std::shared_ptr<pf::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<pf::Label>& dateLabel() const { return m_dateLabel; }
    const std::shared_ptr<pf::Label>& comefromLabel() const { return m_comefromLabel; }
    const std::shared_ptr<pf::Label>& myRepostCommentLabel() const { return m_myRepostCommentLabel; }
    const std::shared_ptr<pf::Button>& commentButton() const { return m_commentButton; }
    const std::shared_ptr<pf::RichTextLabel>& infoLabel() const { return m_infoLabel; }
    const std::shared_ptr<QBWebViewWithImage>& infoImageView() const { return m_infoImageView; }
    const std::shared_ptr<pf::RichTextLabel>& rePostInfoLabel() const { return m_rePostInfoLabel; }
    const std::shared_ptr<QBWebViewWithImage>& rePostInfoImageView() const { return m_rePostInfoImageView; }
    const std::shared_ptr<pf::Label>& rePostCommentLabel() const { return m_rePostCommentLabel; }
    // The reposted box and the separator of the last layout call (null when not drawn).
    const std::shared_ptr<pf::ImageView>& rePostBoxView() const { return m_rePostBoxView; }
    const std::shared_ptr<pf::View>& lineView() const { return m_lineView; }

    // 1 on the screens of one pixel per point, else 0.5.
    static double separatorThickness();

private:
    std::shared_ptr<pf::Label> makeGreyLabel(double fontSize);
    std::shared_ptr<QBWebViewWithImage> makePicture(const pf::Rect& frame, const std::string& url,
                                                    const std::string& guid, const char* identifier);
    std::shared_ptr<WeiboCellDelegate> liveDelegate() const { return m_delegate.lock(); }

    std::weak_ptr<WeiboCellDelegate> m_delegate;
    double m_height = 0;
    std::string m_cellIdentifier;
    std::shared_ptr<QBWebViewWithImage> m_headerImageView;
    std::shared_ptr<pf::ImageView> m_verifiedImageView;
    std::shared_ptr<pf::Label> m_nameLabel;
    std::shared_ptr<pf::Label> m_dateLabel;
    std::shared_ptr<pf::Label> m_comefromLabel;
    std::shared_ptr<pf::Label> m_myRepostCommentLabel;
    std::shared_ptr<pf::Button> m_commentButton;
    std::shared_ptr<pf::RichTextLabel> m_infoLabel;
    std::shared_ptr<QBWebViewWithImage> m_infoImageView;
    std::shared_ptr<pf::RichTextLabel> m_rePostInfoLabel;
    std::shared_ptr<QBWebViewWithImage> m_rePostInfoImageView;
    std::shared_ptr<pf::Label> m_rePostCommentLabel;
    std::shared_ptr<pf::ImageView> m_rePostBoxView;
    std::shared_ptr<pf::View> m_lineView;
};
