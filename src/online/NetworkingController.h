#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/net/RoomClient.h"
#include "platform/storage/Texture.h"

namespace dd {

class GameObject;

// The game's one gateway to the room service: connects, finds or opens a two-player
// room, says when the match can begin, carries the four calls the two clients trade
// during a match, and tells when the opponent leaves or the connection drops.
//
// It services its connection from Update every frame on real time, so an online match
// keeps going while the game's clock is paused. The service to use comes from the
// engine's services (a net::ServiceDirectory); without one every search fails at once.
class NetworkingController : public Component {
public:
    enum class State { Initiating = 0, Quitting = 1, Joining = 2, Reconnecting = 3 };
    enum class RoomType { Random = 0, Private = 1 };
    using Profile = std::map<std::string, int32_t>;
    using Bytes = std::vector<uint8_t>;

    // Both sides of a scene object agree on its view id.
    static constexpr uint32_t kViewId = 1;
    // An invitation is "region=room": both parts bounded and in their alphabets.
    static constexpr size_t kMaxInvitationLength = 32 + 1 + 64;
    // Avatars: what is sent is first shrunk to fit kAvatarSize; what arrives is refused
    // above these bounds before anything is decoded.
    static constexpr int kAvatarSize = 128;
    static constexpr size_t kMaxAvatarBytes = 256 * 1024;
    static constexpr int kMaxAvatarDimension = 512;

    // Settings.
    uint8_t maxPlayers = 2;
    // A random search alone in its room looks for another lonely room after a wait in
    // this range (two searches begun at the same moment each open a room otherwise).
    float minAloneSeconds = 1.0f;
    float maxAloneSeconds = 3.0f;
    int32_t serializationRate = 20;
    std::string version;       // clients of different versions never meet
    uint32_t connectTimeoutMs = 3000;  // a service that does not answer fails the search after this
    std::string synchronizer;  // engine template of the match's state-stream object
    // Whether a level names a table layout the game has; the master's level is refused
    // otherwise. None: any level from 0 up.
    std::function<bool(int32_t)> isLevelValid;

    // Run-time fields.
    State state = State::Initiating;
    RoomType roomType = RoomType::Random;
    int32_t level = 0;
    std::string room;
    std::string region;
    net::PropertyTable filter;
    std::function<void(const std::string&)> onRoomReady;
    std::function<void(int32_t)> onMatchReady;
    std::function<void()> onMatchFail;
    // Nothing when the picture that arrived could not be used.
    std::function<void(std::optional<Texture>)> onAvatarReceived;

    // Events; the last argument of the first two is the sender's actor number as the
    // server stamped it (the match drivers decide whom they accept which command from).
    Event<int32_t, int32_t, uint32_t> onCommandReceived;
    Event<int32_t, const Bytes&, uint32_t> onDataReceived;
    Event<> onPlayerLeft;
    Event<> onDisconnected;
    Event<> onQuitted;
    // The service refused something this client sent in its room (a call, the stream
    // object or its ownership): the other player never got it, so whoever waits on it
    // would wait for ever. Arguments: the request, the service's code and reason.
    Event<net::MessageType, net::RefuseCode, const std::string&> onRefused;

    NetworkingController();
    ~NetworkingController() override;

    bool isMasterClient() const { return client_.IsMasterClient(); }
    net::RoomClient& client() { return client_; }
    const net::RoomClient& client() const { return client_; }

    // Random opponent whose search has the same type.
    void Init(int32_t type, int32_t level, std::function<void(int32_t)> onMatchReady, std::function<void()> onMatchFail,
        std::function<void(std::optional<Texture>)> onAvatarReceived = {}, std::optional<Profile> profile = {});
    // Private room for a friend; onRoomReady receives the invitation text.
    void Init(int32_t level, std::function<void(const std::string&)> onRoomReady, std::function<void(int32_t)> onMatchReady,
        std::function<void()> onMatchFail, std::function<void(std::optional<Texture>)> onAvatarReceived = {},
        std::optional<Profile> profile = {});
    // A friend's private room, from its invitation text.
    void Join(const std::string& data, std::function<void(int32_t)> onMatchReady, std::function<void()> onMatchFail,
        std::function<void(std::optional<Texture>)> onAvatarReceived = {}, std::optional<Profile> profile = {});
    void Quit();

    void SendToAll(int32_t command, int32_t value);
    void SendToOthers(int32_t command, int32_t value);
    void SendDataToOthers(int32_t metadata, const Bytes& bytes);
    void SendAvatar(const Texture& texture);
    Profile GetOpponetProfile() const;
    void InitSynchronizer();

    // Splits an invitation into region and room; nothing unless it is exactly two
    // valid, non-empty parts.
    static std::optional<std::pair<std::string, std::string>> ParseInvitation(std::string_view data);
    // The service's region text ("eu/*") as it goes into an invitation ("eu").
    static std::string InvitationRegion(std::string_view regionText);
    // A picture shrunk (never enlarged) to fit within size × size.
    static Texture Downscale(const Texture& texture, int size);

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void WireClient();
    void DeclareMethods();
    void SetProfile(const std::optional<Profile>& profile);
    void ConnectProcedure(const std::string& fixedRegion);
    void Fail();
    void CreatePrivateRoom();
    void JoinRandom();

    void OnConnectedToMaster();
    void OnJoinRandomFailed();
    void OnJoinRoomFailed();
    void OnCreateRoomFailed();
    void OnDisconnectedFromService();
    void OnCreatedRoom();
    void OnJoinedRoom();
    void OnPlayerEnteredRoom();
    void OnPlayerLeftRoom();
    void OnRefused(net::MessageType request, net::RefuseCode code, const std::string& reason);

    bool FromRoomMember(uint32_t sender) const;
    void ReceiveCommand(const net::RoomClient::CallInfo& info, int32_t type, int32_t value);
    void ReceiveData(const net::RoomClient::CallInfo& info, int32_t metadata, const Bytes& bytes);
    void MatchReady(const net::RoomClient::CallInfo& info, int32_t level);
    void ReceiveAvatar(const net::RoomClient::CallInfo& info, const Bytes& data);

    void RegisterSynchronizer();
    void SearchAgainWhenAlone();
    void ArmSearchAgain();
    // Where in the wait range a room of this name falls, in [0, 1).
    static double AloneWaitFraction(const std::string& roomName);

    net::RoomClient client_;
    bool matchReadyAccepted_ = false;  // per room
    bool connectWhenDown_ = false;     // a search started while the last connection closed
    std::string connectRegion_;
    double searchAgainAt_ = -1;  // unscaled time; below zero while nothing is due
    std::map<uint32_t, Ref<GameObject>> networkedObjects_;
};

}  // namespace dd
