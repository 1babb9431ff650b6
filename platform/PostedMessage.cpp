/*
 * Queues small messages as Qt events and drops a coalesced one while its equal still waits.
 * PostMessage enters the key in a shared set before it queues the event; TakeMessage, or the
 * destructor of an event never taken, removes it. The set has no lock, so posting and taking
 * belong on one thread.
 */
#include "platform/PostedMessage.h"

#include <QCoreApplication>
#include <QPointer>
#include <set>
#include <tuple>

namespace platform {
namespace {

using TKey = std::tuple<const QObject*, int, intptr_t, intptr_t>;

TKey KeyOf(const QObject* receiver, const TMessage& m) { return {receiver, m.id, m.wParam, m.lParam}; }

// Coalesced messages that wait in the queue. An entry leaves when its event is taken or destroyed
// (Qt destroys the events still queued for a receiver that is deleted).
std::set<TKey>& Waiting()
{
    static std::set<TKey> waiting;
    return waiting;
}

} // namespace

QEvent::Type TPostedMessageEvent::EventType()
{
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

TPostedMessageEvent::TPostedMessageEvent(QObject* receiver, const TMessage& message, bool coalesced)
    : QEvent(EventType()), receiver_(receiver), message_(message), coalesced_(coalesced)
{
}

TPostedMessageEvent::~TPostedMessageEvent() { Release(); }

void TPostedMessageEvent::Release()
{
    if (coalesced_) {
        Waiting().erase(KeyOf(receiver_, message_));
        // Cleared so that the destructor, which runs after the handling, does not erase the key of
        // an equal message posted meanwhile.
        coalesced_ = false;
    }
}

bool PostMessage(QObject* receiver, const TMessage& message, TPostMode mode)
{
    if (receiver == nullptr)
        return false;
    const bool coalesce = mode == TPostMode::Coalesce;
    // Only coalesced messages enter the set: one is still queued while an equal Queue message
    // waits.
    if (coalesce && !Waiting().insert(KeyOf(receiver, message)).second)
        return false;
    QCoreApplication::postEvent(receiver, new TPostedMessageEvent(receiver, message, coalesce));
    return true;
}

const TMessage* TakeMessage(QEvent* event)
{
    if (event == nullptr || event->type() != TPostedMessageEvent::EventType())
        return nullptr;
    auto* posted = static_cast<TPostedMessageEvent*>(event);
    posted->Release();
    // Points into the event, so it is valid only while the event lives.
    return &posted->Message();
}

TPostFunction PosterFor(QObject* receiver, TPostMode mode)
{
    // The function may outlive the receiver; it then posts nothing.
    QPointer<QObject> target(receiver);
    return [target, mode](int id, intptr_t w, intptr_t l) {
        if (target)
            PostMessage(target.data(), TMessage{id, w, l}, mode);
    };
}

} // namespace platform
