#pragma once
// The list requests of a home screen, each remembered with what it is for (the category
// list, a first page, a refresh or a further page of which category), so that a reply is
// handled by its own kind whatever else is running meanwhile.
#include "platform/Forward.h"
#include "platform/foundation/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class PurposedRequests {
public:
    enum class Purpose { Categories, FirstPage, Refresh, MorePage };

    struct Outstanding {
        std::shared_ptr<pf::HttpRequest> request; // null when the request was not ours
        std::string categoryID;                   // "" for the category list
        Purpose purpose = Purpose::Categories;
    };

    PurposedRequests() = default;
    PurposedRequests(const PurposedRequests&) = delete;
    PurposedRequests& operator=(const PurposedRequests&) = delete;
    // A screen going away cancels what it still waits for.
    ~PurposedRequests();

    // The request reports to the blocks, which hand it to finished or failed below.
    using Report = std::function<void(pf::HttpRequest&)>;
    void send(const std::string& url, int tag, const std::string& categoryID, Purpose purpose, Report finished,
              Report failed);
    // Forgets the request and says what it was for.
    Outstanding take(pf::HttpRequest& request);

    // What a screen does with the replies: a reply of ours, good or not, takes the waiting
    // covers away first; a good one goes to the handler of its purpose.
    class Replies {
    public:
        virtual ~Replies() = default;
        virtual void replyArrived() = 0;
        virtual void categoriesArrived(const pf::Value& reply) = 0;
        virtual void firstPageArrived(const std::string& categoryID, const pf::Value& reply) = 0;
        virtual void morePageArrived(const std::string& categoryID, const pf::Value& reply) = 0;
        virtual void serverError(const Outstanding& what, const pf::Value& reply) = 0;
        virtual void networkError(const Outstanding& what) = 0;
    };
    // A request's report handed on; one not ours is ignored.
    void finished(pf::HttpRequest& request, Replies& to);
    void failed(pf::HttpRequest& request, Replies& to);
    // The tags of the requests still running, oldest first.
    std::vector<int64_t> tags() const;

private:
    std::vector<Outstanding> m_requests;
};
