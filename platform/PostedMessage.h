#pragma once
// Messages a frame posts to its host (or to itself) to be handled after the current event: one event
// type carrying a message id and two arguments. They keep their order; a message posted with
// TPostMode::Coalesce is not queued again while an equal one (same receiver, id and arguments) still
// waits, so a burst of refresh requests makes one refill. User interface thread only.
#include <QEvent>
#include <QObject>
#include <cstdint>
#include <functional>

namespace platform {

struct TMessage {
    int id = 0;
    intptr_t wParam = 0;
    intptr_t lParam = 0;
    bool operator==(const TMessage&) const = default;
};

// How a state class posts: tests hand it a recorder, widgets a function that calls PostMessage.
using TPostFunction = std::function<void(int id, intptr_t wParam, intptr_t lParam)>;

enum class TPostMode { Queue, Coalesce };

class TPostedMessageEvent : public QEvent {
public:
    static QEvent::Type EventType();
    TPostedMessageEvent(QObject* receiver, const TMessage& message, bool coalesced);
    ~TPostedMessageEvent() override;
    const TMessage& Message() const { return message_; }

    // Ends the coalescing window of this message: an equal message posted from now on is queued anew.
    // Called by TakeMessage before the receiver handles it.
    void Release();

private:
    QObject* receiver_;
    TMessage message_;
    bool coalesced_;
};

// Queues message for receiver; false when a coalesced equal message already waits (nothing queued).
bool PostMessage(QObject* receiver, const TMessage& message, TPostMode mode = TPostMode::Queue);
inline bool PostMessage(QObject* receiver, int id, intptr_t wParam = 0, intptr_t lParam = 0,
                        TPostMode mode = TPostMode::Queue)
{
    return PostMessage(receiver, TMessage{id, wParam, lParam}, mode);
}

// In a receiver's event(): the message when event is a posted message (its coalescing window ends
// here, so handling it may post an equal one again), else nullptr.
const TMessage* TakeMessage(QEvent* event);

// A post function bound to a receiver; mode applies to every message it posts.
TPostFunction PosterFor(QObject* receiver, TPostMode mode = TPostMode::Queue);

} // namespace platform
