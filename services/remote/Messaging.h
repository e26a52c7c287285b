#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace fc {

class WorkerThread;

// One push message. Its texts belong to the player: never write them to a log.
struct RemoteMessage {
    std::string from;
    std::string messageId;
    std::map<std::string, std::string> data;
    std::string notificationTitle;
    std::string notificationBody;
};

// The push messaging side of the service client. The registration token is
// made once per client and kept in memory only; it is a credential of this
// install, so nothing here (and no listener) may log or store it. Listeners
// run on the service client's worker thread.
class Messaging {
public:
    using TokenListener = std::function<void(const std::string& token)>;
    using MessageListener = std::function<void(const RemoteMessage& message)>;

    explicit Messaging(std::weak_ptr<WorkerThread> worker);

    // The listener hears the current token soon after subscribing, and every new one.
    int AddTokenReceivedListener(TokenListener listener);
    int AddMessageReceivedListener(MessageListener listener);
    void RemoveListener(int id);

    // The stand-in's push channel: as if the service had delivered a message.
    void DeliverMessage(RemoteMessage message);
    // A new token, as the service issues after a reset of the install.
    void RefreshToken();

private:
    struct State;
    std::shared_ptr<State> state;
};

}  // namespace fc
