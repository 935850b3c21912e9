#include "platform/ui/Animator.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"

#include <algorithm>

namespace pf {

namespace {
constexpr size_t kHistoryLimit = 256;

bool involves(const AnimationRecord& r, const View& view) {
    for (const auto& w : r.views) {
        if (w.lock().get() == &view) return true;
    }
    return false;
}
} // namespace

Animator& Animator::shared() { return *Environment::current().service<Animator>(); }

Animator::~Animator() {
    for (auto& r : m_running) {
        if (r->timer) r->timer->invalidate();
    }
}

void Animator::animate(double duration, double delay, AnimationOptions options, const std::function<void()>& animations,
                       AnimationCompletion completion, View* transitionView) {
    auto& env = Environment::current();
    auto running = std::make_shared<Running>();
    running->record.id = ++m_nextId;
    running->record.startTime = env.now();
    running->record.delay = std::max(delay, 0.0);
    running->record.duration = std::max(duration, 0.0);
    running->record.options = options;
    running->completion = std::move(completion);
    if (transitionView) {
        if (auto v = transitionView->sharedSelf<View>()) running->record.views.push_back(v);
    }
    m_running.push_back(running);
    m_context.push_back(running);
    if (animations) animations();
    m_context.pop_back();
    remember(running->record);

    if (options & AnimationOption::Repeat) return; // runs until removed
    uint64_t id = running->record.id;
    std::weak_ptr<Running> weak = running;
    running->timer = env.runLoop().after(running->record.delay + running->record.duration, [this, weak, id] {
        if (weak.lock()) end(id, true);
    });
}

void Animator::noteChange(View& view) {
    if (m_context.empty()) return;
    auto& record = m_context.back()->record;
    if (involves(record, view)) return;
    if (auto v = view.sharedSelf<View>()) record.views.push_back(v);
}

bool Animator::isAnimating(const View& view) const {
    return std::any_of(m_running.begin(), m_running.end(),
                       [&](const std::shared_ptr<Running>& r) { return involves(r->record, view); });
}

void Animator::cancelAnimations(const View& view) {
    std::vector<uint64_t> ids;
    for (const auto& r : m_running) {
        if (involves(r->record, view)) ids.push_back(r->record.id);
    }
    for (uint64_t id : ids) {
        auto it = std::find_if(m_running.begin(), m_running.end(),
                               [&](const std::shared_ptr<Running>& r) { return r->record.id == id; });
        if (it == m_running.end()) continue;
        auto running = *it;
        m_running.erase(it);
        if (running->timer) running->timer->invalidate();
        running->record.cancelled = true;
        updateHistory(running->record);
        // Like the platform: the completion comes later, not inside the removal.
        if (running->completion) {
            Environment::current().runLoop().post([completion = std::move(running->completion)] { completion(false); });
        }
    }
}

void Animator::end(uint64_t id, bool finished) {
    auto it = std::find_if(m_running.begin(), m_running.end(),
                           [&](const std::shared_ptr<Running>& r) { return r->record.id == id; });
    if (it == m_running.end()) return;
    auto running = *it;
    m_running.erase(it);
    running->record.finished = finished;
    updateHistory(running->record);
    if (running->completion) {
        auto completion = std::move(running->completion);
        completion(finished);
    }
}

void Animator::remember(const AnimationRecord& r) {
    m_history.push_back(r);
    if (m_history.size() > kHistoryLimit) m_history.erase(m_history.begin());
}

void Animator::updateHistory(const AnimationRecord& r) {
    for (auto& h : m_history) {
        if (h.id == r.id) h = r;
    }
}

} // namespace pf
