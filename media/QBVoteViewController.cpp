#include "media/QBVoteViewController.h"

std::shared_ptr<QBVoteViewController> QBVoteViewController::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<QBVoteViewController>(nibName);
}
