/*
 * Checks what happens between posting a message to a QObject and its arrival: it waits in Qt's
 * event queue, keeps its order, may merge with an equal one still waiting, and is dropped once its
 * receiver is gone. Receiver turns the queued events back into messages and records them. No event
 * loop runs here, so the tests call sendPostedEvents to drain the queue themselves, and App()
 * comes first because delivery needs the application object.
 */
#include <QApplication>
#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "QtApp.h"
#include "platform/PostedMessage.h"

namespace {

class Receiver : public QObject {
public:
    std::vector<platform::TMessage> received;
    std::function<void(const platform::TMessage&)> onMessage;

protected:
    bool event(QEvent* e) override
    {
        // A null result means some other event, which must still reach QObject::event below.
        if (const platform::TMessage* m = platform::TakeMessage(e)) {
            received.push_back(*m);
            if (onMessage)
                onMessage(*m);
            return true;
        }
        return QObject::event(e);
    }
};

using platformtest::App;

TEST(PostedMessage, ArriveInOrderAfterTheCurrentEvent)
{
    App();
    Receiver r;
    platform::PostMessage(&r, 1024, 1, 2);
    platform::PostMessage(&r, 1025);
    // Equal to the first message, yet kept: without Coalesce nothing is merged, so three arrive.
    platform::PostMessage(&r, 1024, 1, 2);
    EXPECT_TRUE(r.received.empty());
    QCoreApplication::sendPostedEvents(&r);
    ASSERT_EQ(r.received.size(), 3u);
    EXPECT_EQ(r.received[0], (platform::TMessage{1024, 1, 2}));
    EXPECT_EQ(r.received[1].id, 1025);
    EXPECT_EQ(r.received[2], (platform::TMessage{1024, 1, 2}));
}

TEST(PostedMessage, ABurstOfCoalescedMessagesIsHandledOnce)
{
    App();
    Receiver r, other;
    auto post = platform::PosterFor(&r, platform::TPostMode::Coalesce);
    // Ten equal posts leave one message and the differing one below makes two; the equal post to
    // the other receiver counts separately.
    for (int i = 0; i < 10; ++i)
        post(1030, 0, 0);
    post(1030, 1, 0); // other arguments: a message of its own
    platform::PostMessage(&other, 1030, 0, 0, platform::TPostMode::Coalesce);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(r.received.size(), 2u);
    EXPECT_EQ(other.received.size(), 1u);
}

TEST(PostedMessage, AMessagePostedWhileHandlingAnEqualOneIsQueuedAgain)
{
    App();
    Receiver r;
    // Limits the handler to one repost: the first message sees 1 and posts, the second sees 0 and
    // stops. Without it the queue would never drain.
    int again = 1;
    r.onMessage = [&](const platform::TMessage& m) {
        if (again-- > 0)
            platform::PostMessage(&r, m, platform::TPostMode::Coalesce);
    };
    platform::PostMessage(&r, 1030, 0, 0, platform::TPostMode::Coalesce);
    QCoreApplication::sendPostedEvents(&r);
    QCoreApplication::sendPostedEvents(&r);
    EXPECT_EQ(r.received.size(), 2u);
}

TEST(PostedMessage, MessagesForADeletedReceiverAreDroppedAndItsSlotFreed)
{
    App();
    auto r = std::make_unique<Receiver>();
    auto post = platform::PosterFor(r.get(), platform::TPostMode::Coalesce);
    post(1030, 0, 0);
    r.reset();
    post(1030, 0, 0); // the receiver is gone: nothing is queued
    QCoreApplication::sendPostedEvents();
    auto again = std::make_unique<Receiver>();
    // True shows the post was queued, not taken for a duplicate of the message that went with the
    // deleted receiver, even if the new one reuses its address.
    EXPECT_TRUE(platform::PostMessage(again.get(), 1030, 0, 0, platform::TPostMode::Coalesce));
    QCoreApplication::sendPostedEvents(again.get());
    EXPECT_EQ(again->received.size(), 1u);
}

} // namespace
