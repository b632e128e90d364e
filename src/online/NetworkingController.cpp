/*
 * Drives a room client through the search for an opponent, then carries the match's traffic. An
 * entry call (either Init, or Join) stores callbacks and a state, and the client's callbacks read
 * that state to choose the next request: connect, leave, join or create. Once the room is full its
 * master calls MatchReady on both sides, which ends the search. Commands, data and avatars then
 * travel as remote calls, passed on only when their sender is in the room.
 */
#include "online/NetworkingController.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "online/NetworkedObject.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/net/RegionTable.h"
#include "platform/net/ServiceDirectory.h"
#include "platform/storage/ImageCodec.h"
#include "platform/storage/TextureEdit.h"
#include "table/RigidbodyData.h"

namespace dd {

namespace {

using net::NetValue;
using Kind = NetValue::Kind;

// Integers travel as 64 bits. A value of another kind or outside 32 bits gives nothing instead of
// being cut: 2147483648 is refused rather than turned negative.
std::optional<int32_t> AsInt32(const NetValue& v) {
    const int64_t* i = v.asInt();
    if (!i || *i < INT32_MIN || *i > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(*i);
}

// Compares plain character ranges, so the answer does not depend on the locale or on whether char
// is signed.
bool IsRoomName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

std::string Trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return std::string(s);
}

}  // namespace

// Both steps install handlers that capture this. They run before any connection can be asked for,
// so no answer or call finds the client without its handlers.
NetworkingController::NetworkingController() {
    WireClient();
    DeclareMethods();
}

NetworkingController::~NetworkingController() = default;

// ---------------------------------------------------------------- lifecycle

void NetworkingController::Start() { RegisterSynchronizer(); }

void NetworkingController::Update() {
    // The client keeps its own monotonic clock, so a paused game clock never stalls it.
    client_.Service();
    SearchAgainWhenAlone();
}

void NetworkingController::SearchAgainWhenAlone() {
    // Two random searches that reach the service at the same moment both find no room,
    // both open one and would wait in them forever. The one whose wait ends first
    // leaves and searches again, so it lands in the other's room.
    if (searchAgainAt_ < 0 || engine().time().unscaledTime < searchAgainAt_) return;
    // Disarmed before the checks, so one wait is judged once; joining another room arms a new one
    // through OnJoinedRoom.
    searchAgainAt_ = -1;
    const auto* r = client_.Room();
    if (state != State::Initiating || roomType != RoomType::Random || matchReadyAccepted_ || !r) return;
    if (r->players.size() == 1) client_.LeaveRoom();  // the search goes on once the room is left
}

// Sets the moment a lone random search gives up its room; a negative time means that no wait is
// armed.
void NetworkingController::ArmSearchAgain() {
    searchAgainAt_ = -1;
    if (roomType != RoomType::Random || !client_.Room()) return;
    // A maximum below the minimum gives no spread instead of a shorter wait. With a minimum of 4,
    // a maximum of 10 and a fraction of 0.25, the wait is 4 + 6 x 0.25 = 5.5 seconds.
    const double spread = std::max(0.0f, maxAloneSeconds - minAloneSeconds);
    searchAgainAt_ = engine().time().unscaledTime + minAloneSeconds + spread * AloneWaitFraction(client_.Room()->name);
}

// Gives 0 to 0.999 in steps of a thousandth: a hash of 123456 leaves 456, so 0.456.
double NetworkingController::AloneWaitFraction(const std::string& roomName) {
    // Drawn from the room's name, which the service makes unique: a seeded random source
    // would give two copies of the game the same wait and they would keep missing each
    // other in step.
    return static_cast<double>(std::hash<std::string>{}(roomName) % 1000) / 1000.0;
}

void NetworkingController::OnDestroy() {
    // The callbacks capture this, so they go first: the disconnect that follows must not report
    // into a component being torn down. Service is called once more by hand because Update will
    // not run again.
    client_.callbacks() = {};
    client_.Disconnect();
    client_.Service();
}

void NetworkingController::WireClient() {
    auto& cb = client_.callbacks();
    cb.onConnectedToMaster = [this] { OnConnectedToMaster(); };
    // The usual services report "connected to master" again after a room is left;
    // ours reports the leave, which continues a search started while in a room.
    cb.onLeftRoom = [this] { OnConnectedToMaster(); };
    // Finding no room is an ordinary outcome of a random search, answered by opening one, so it is
    // not logged as a failure.
    cb.onJoinRandomFailed = [this](int, const std::string&) { OnJoinRandomFailed(); };
    cb.onJoinRoomFailed = [this](int code, const std::string& message) {
        engine().log().Info("joining room " + room + " failed (" + std::to_string(code) + "): " + message);
        OnJoinRoomFailed();
    };
    cb.onCreateRoomFailed = [this](int code, const std::string& message) {
        engine().log().Warning("creating a room failed (" + std::to_string(code) + "): " + message);
        OnCreateRoomFailed();
    };
    cb.onDisconnected = [this](net::RoomClient::DisconnectCause, const std::string& reason) {
        if (!reason.empty()) engine().log().Info("room service: " + reason);
        OnDisconnectedFromService();
    };
    cb.onCreatedRoom = [this] { OnCreatedRoom(); };
    cb.onJoinedRoom = [this] { OnJoinedRoom(); };
    cb.onPlayerEntered = [this](const net::RoomClient::Player&) { OnPlayerEnteredRoom(); };
    cb.onPlayerLeft = [this](const net::RoomClient::Player&, bool) { OnPlayerLeftRoom(); };
    cb.onWarning = [this](const std::string& what) { engine().log().Warning("room service: " + what); };
    cb.onRefused = [this](net::MessageType request, net::RefuseCode code, const std::string& reason) {
        OnRefused(request, code, reason);
    };
}

void NetworkingController::DeclareMethods() {
    using Info = net::RoomClient::CallInfo;
    using Args = std::vector<NetValue>;
    // The handlers index their arguments and dereference asBytes() unchecked, relying on the
    // client to deliver the declared count and kinds. Change a kind list together with its handler
    // and the matching Send method.
    client_.DeclareMethod("ReceiveCommand", {Kind::Int, Kind::Int}, [this](const Info& info, const Args& a) {
        const auto type = AsInt32(a[0]), value = AsInt32(a[1]);
        if (type && value) ReceiveCommand(info, *type, *value);
    });
    client_.DeclareMethod("ReceiveData", {Kind::Int, Kind::Bytes}, [this](const Info& info, const Args& a) {
        if (const auto metadata = AsInt32(a[0])) ReceiveData(info, *metadata, *a[1].asBytes());
    });
    client_.DeclareMethod("MatchReady", {Kind::Int}, [this](const Info& info, const Args& a) {
        // A level outside 32 bits is no layout: refused like any unknown level.
        MatchReady(info, AsInt32(a[0]).value_or(-1));
    });
    client_.DeclareMethod("ReceiveAvatar", {Kind::Bytes}, [this](const Info& info, const Args& a) {
        ReceiveAvatar(info, *a[0].asBytes());
    });
}

// ---------------------------------------------------------------- searches

void NetworkingController::SetProfile(const std::optional<Profile>& profile) {
    // No profile leaves the properties set by an earlier search in place.
    if (!profile) return;
    net::PropertyTable props;
    for (const auto& [key, value] : *profile) props[key] = NetValue(int64_t{value});
    client_.SetLocalPlayerProperties(props);
}

void NetworkingController::Init(int32_t type, int32_t level_, std::function<void(int32_t)> onMatchReady_,
    std::function<void()> onMatchFail_, std::function<void(std::optional<Texture>)> onAvatarReceived_,
    std::optional<Profile> profile) {
    // Used twice: as the filter of the random join, and as the properties of the room opened when
    // none matches, so that the next search of this type can find it.
    filter = {{"type", NetValue(int64_t{type})}};
    level = level_;
    onMatchReady = std::move(onMatchReady_);
    onMatchFail = std::move(onMatchFail_);
    onAvatarReceived = std::move(onAvatarReceived_);
    // One left from an earlier private search would hand out an invitation to this random room in
    // OnCreatedRoom.
    onRoomReady = nullptr;
    SetProfile(profile);
    // State and room type are set before any request goes out, because the service callbacks read
    // them to pick the next step.
    state = State::Initiating;
    roomType = RoomType::Random;
    if (!client_.IsConnected()) return ConnectProcedure("");
    if (client_.InRoom()) client_.LeaveRoom();  // the search goes on once the room is left
    else JoinRandom();
}

// Opens a private room. Unlike the random search it keeps onRoomReady, through which OnCreatedRoom
// hands out the invitation, and it does not touch the filter, which private rooms do not use.
void NetworkingController::Init(int32_t level_, std::function<void(const std::string&)> onRoomReady_,
    std::function<void(int32_t)> onMatchReady_, std::function<void()> onMatchFail_,
    std::function<void(std::optional<Texture>)> onAvatarReceived_, std::optional<Profile> profile) {
    level = level_;
    onRoomReady = std::move(onRoomReady_);
    onMatchReady = std::move(onMatchReady_);
    onMatchFail = std::move(onMatchFail_);
    onAvatarReceived = std::move(onAvatarReceived_);
    SetProfile(profile);
    state = State::Initiating;
    roomType = RoomType::Private;
    if (!client_.IsConnected()) return ConnectProcedure("");
    if (client_.InRoom()) client_.LeaveRoom();
    else CreatePrivateRoom();
}

std::optional<std::pair<std::string, std::string>> NetworkingController::ParseInvitation(std::string_view data) {
    // Bounded before it is split: the text may come from anywhere (a link, a paste).
    if (data.size() > kMaxInvitationLength) return std::nullopt;
    // Exactly one '=' is accepted. "eu=ab-12" splits into "eu" and "ab-12", provided the region
    // table accepts the first part; "eu" and "eu=a=b" are refused.
    const auto eq = data.find('=');
    if (eq == std::string_view::npos || data.find('=', eq + 1) != std::string_view::npos) return std::nullopt;
    const auto regionPart = data.substr(0, eq), roomPart = data.substr(eq + 1);
    if (!net::RegionTable::IsRegionName(regionPart) || !IsRoomName(roomPart)) return std::nullopt;
    return std::make_pair(std::string(regionPart), std::string(roomPart));
}

std::string NetworkingController::InvitationRegion(std::string_view regionText) {
    std::string text = Trim(regionText);
    for (size_t at; (at = text.find("/*")) != std::string::npos;) text.erase(at, 2);
    return text;
}

void NetworkingController::Join(const std::string& data, std::function<void(int32_t)> onMatchReady_,
    std::function<void()> onMatchFail_, std::function<void(std::optional<Texture>)> onAvatarReceived_,
    std::optional<Profile> profile) {
    const auto parts = ParseInvitation(data);
    if (!parts) {
        engine().log().Info("not an invitation: " + data.substr(0, kMaxInvitationLength));
        // Fails through the callback just passed in. The stored callbacks, state and room stay
        // those of whatever was running before.
        if (onMatchFail_) onMatchFail_();
        return;
    }
    region = parts->first;
    room = parts->second;
    onMatchReady = std::move(onMatchReady_);
    onMatchFail = std::move(onMatchFail_);
    onAvatarReceived = std::move(onAvatarReceived_);
    onRoomReady = nullptr;
    SetProfile(profile);
    state = State::Joining;
    if (!client_.IsConnected()) return ConnectProcedure(region);
    // A connection serves one region, so a room elsewhere needs a new one. The state changes
    // before Disconnect because OnDisconnectedFromService would report a failure if it still found
    // Joining.
    if (InvitationRegion(client_.RegionText()) != region) {
        state = State::Reconnecting;  // the connection to the room's region follows the disconnect
        client_.Disconnect();
        return;
    }
    // After the leave, OnConnectedToMaster sees Joining and asks for the stored room.
    if (client_.InRoom()) client_.LeaveRoom();
    else if (!client_.JoinRoom(room)) Fail();
}

void NetworkingController::Quit() {
    // This state outlasts the call: OnJoinedRoom leaves a room whose join was still on its way,
    // and OnConnectedToMaster starts nothing. The connection stays open for a later search.
    state = State::Quitting;
    // A search given up reports nothing more, whatever arrives later.
    onMatchReady = nullptr;
    onRoomReady = nullptr;
    onAvatarReceived = nullptr;
    onMatchFail = nullptr;
    if (client_.InRoom()) client_.LeaveRoom();
    // Raised without waiting for the service to confirm the leave.
    onQuitted.Invoke();
}

void NetworkingController::ConnectProcedure(const std::string& fixedRegion) {
    using S = net::RoomClient::State;
    if (client_.state() == S::Connecting || client_.state() == S::Handshaking) return;  // it acts once connected
    // A connection still closing cannot be opened again yet, so the request is parked for
    // OnDisconnectedFromService. A second request replaces the parked region: the last one wins.
    if (client_.state() == S::Disconnecting) {
        connectWhenDown_ = true;
        connectRegion_ = fixedRegion;
        return;
    }
    const auto* directory = engine().services().Get<net::ServiceDirectory>();
    // A missing directory and a region without an entry both end as no endpoint and fail the
    // search; only the log tells them apart.
    const auto endpoint = directory ? directory->EndpointFor(fixedRegion) : std::nullopt;
    if (!endpoint) {
        engine().log().Warning(directory ? "no room service known for region " + fixedRegion
                                         : std::string("no room service configured"));
        return Fail();
    }
    // The custom type has to be known to the client before the first streamed body state is
    // written or read.
    RigidbodyData::Register(client_);
    net::RoomClient::Settings s;
    s.host = endpoint->host;
    s.port = endpoint->port;
    s.gameVersion = version;
    s.region = fixedRegion;
    s.connectTimeoutMs = connectTimeoutMs;
    // Clamped while still signed: a rate of 0 or -5 becomes 1, where a bare cast would turn -5
    // into a huge number.
    s.sendRate = static_cast<uint32_t>(std::clamp(serializationRate, 1, 120));
    if (!client_.Connect(s)) {
        engine().log().Warning("cannot connect to " + endpoint->ToString());
        Fail();
    }
}

void NetworkingController::Fail() {
    // One failure per search: the callback is spent once reported.
    auto fail = std::move(onMatchFail);
    // A moved-from std::function has no specified content, so it is emptied by hand. This happens
    // before the call, so a callback that starts a new search does not lose the failure callback
    // it has just stored.
    onMatchFail = nullptr;
    if (fail) fail();
}

void NetworkingController::CreatePrivateRoom() {
    net::RoomClient::RoomOptions o;
    o.maxPlayers = maxPlayers;
    // Kept out of random searches; the other player gets in by the name in the invitation.
    o.visible = false;
    if (!client_.CreateRoom(o)) Fail();
}

void NetworkingController::JoinRandom() {
    if (!client_.JoinRandomRoom(filter, maxPlayers)) Fail();
}

// ---------------------------------------------------------------- service callbacks

void NetworkingController::OnConnectedToMaster() {
    if (client_.InRoom()) return;
    // Runs after a connection and after a left room, so a search put off by either resumes here.
    // In any state but these two nothing is requested.
    if (state == State::Joining) {
        if (!client_.JoinRoom(room)) Fail();
    } else if (state == State::Initiating) {
        roomType == RoomType::Private ? CreatePrivateRoom() : JoinRandom();
    }
}

void NetworkingController::OnJoinRandomFailed() {
    if (state != State::Initiating) return;
    net::RoomClient::RoomOptions o;
    o.maxPlayers = maxPlayers;
    o.props = filter;
    // Must be the key that Init puts in the filter, since random joins are matched on it.
    o.lobbyKeys = {"type"};
    if (!client_.CreateRoom(o)) Fail();
}

void NetworkingController::OnJoinRoomFailed() {
    // A refusal arriving after Quit or after a new search has begun is not a failure of the
    // current one.
    if (state == State::Joining) Fail();
}

void NetworkingController::OnCreateRoomFailed() {
    if (state == State::Initiating) Fail();
}

void NetworkingController::OnDisconnectedFromService() {
    // A parked connection comes first, whatever the state: this disconnect is the one it was
    // waiting for, and failing here would report the new search lost before it started.
    if (connectWhenDown_) {
        connectWhenDown_ = false;
        ConnectProcedure(connectRegion_);
    } else if (state == State::Initiating || state == State::Joining) {
        Fail();  // spent already once MatchReady arrived
    } else if (state == State::Reconnecting) {
        // Back to Joining, so that OnConnectedToMaster asks for the room once the new region
        // answers.
        state = State::Joining;
        ConnectProcedure(region);
    }
    // Raised for planned reconnects as well, so on its own it does not mean that a search or match
    // is over.
    onDisconnected.Invoke();
}

void NetworkingController::OnCreatedRoom() {
    // Only the private Init stores this callback, so a room opened by a random search yields no
    // invitation.
    if (!onRoomReady || !client_.Room()) return;
    // Region "eu" and room "ab12" give "eu=ab12", the form that ParseInvitation splits again.
    onRoomReady(InvitationRegion(client_.RegionText()) + "=" + client_.Room()->name);
}

void NetworkingController::OnJoinedRoom() {
    // Each room starts unannounced. Without this reset, MatchReady in a second room would be
    // ignored as a repeat.
    matchReadyAccepted_ = false;
    // Armed whether the room was created or joined; the player count is checked when the wait
    // ends, so a room with an opponent is kept.
    ArmSearchAgain();
    // The player gave up while the join was still under way.
    if (state == State::Quitting) client_.LeaveRoom();
}

void NetworkingController::OnPlayerLeftRoom() {
    if (roomType == RoomType::Random && state == State::Initiating && !matchReadyAccepted_) {
        // Someone who met us mid-search and moved on was never an opponent; we are
        // alone again and keep searching.
        ArmSearchAgain();
        return;
    }
    // Reached once the match was accepted, and at any time in a private or invited room, where the
    // one who left was the expected opponent.
    onPlayerLeft.Invoke();
}

void NetworkingController::OnRefused(net::MessageType request, net::RefuseCode code, const std::string& reason) {
    using T = net::MessageType;
    // Room requests have their own failure callbacks; only what travels inside a room
    // leaves a peer waiting.
    const bool inRoomTraffic = request == T::Call || request == T::Instantiate || request == T::RequestOwnership
        || request == T::TransferOwnership || request == T::Destroy;
    if (!inRoomTraffic || !client_.InRoom()) return;
    engine().log().Warning(std::string("room service refused ") + net::MessageTypeName(request) + " ("
        + std::to_string(static_cast<int>(code)) + "): " + reason);
    onRefused.Invoke(request, code, reason);
}

void NetworkingController::OnPlayerEnteredRoom() {
    engine().log().Info("OnPlayerEnteredRoom");
    const auto* r = client_.Room();
    // Both sides may see the room fill, but only the master goes on, so the start is announced
    // once.
    if (!r || r->players.size() != maxPlayers || !client_.IsMasterClient()) return;
    // Closed before the announcement, so that nobody else is let in once the match is called.
    client_.SetRoomOpen(false);
    // The target includes this client, so the master starts through the same MatchReady as its
    // opponent. Both get the master's level; the one the other side passed to its own search is
    // not used.
    client_.Call(kViewId, "MatchReady", net::CallTarget::All, {NetValue(int64_t{level})});
}

// ---------------------------------------------------------------- remote calls

bool NetworkingController::FromRoomMember(uint32_t sender) const {
    // An actor missing from the current player list, such as one who has left, has its commands,
    // data and avatars dropped by the handlers below.
    const auto* r = client_.Room();
    if (!r) return false;
    return std::any_of(r->players.begin(), r->players.end(), [&](const auto& p) { return p.actor == sender; });
}

void NetworkingController::ReceiveCommand(const net::RoomClient::CallInfo& info, int32_t type, int32_t value) {
    if (FromRoomMember(info.sender)) onCommandReceived.Invoke(type, value, info.sender);
}

void NetworkingController::ReceiveData(const net::RoomClient::CallInfo& info, int32_t metadata, const Bytes& bytes) {
    if (FromRoomMember(info.sender)) onDataReceived.Invoke(metadata, bytes, info.sender);
}

void NetworkingController::MatchReady(const net::RoomClient::CallInfo& info, int32_t level_) {
    // A repeated announcement in the same room stops here, so onMatchReady runs at most once for
    // each room joined.
    if (state == State::Quitting || matchReadyAccepted_) return;
    const auto* r = client_.Room();
    if (!r) return;
    const bool fromMaster = info.sender == r->master && FromRoomMember(info.sender);
    // With no isLevelValid set, any level from 0 up passes. The -1 that stands for a number beyond
    // 32 bits is refused here.
    const bool levelKnown = level_ >= 0 && (!isLevelValid || isLevelValid(level_));
    if (!fromMaster || !levelKnown) {
        engine().log().Warning(!fromMaster ? "MatchReady from actor " + std::to_string(info.sender) + ", not the master"
                                           : "MatchReady with unknown level " + std::to_string(level_));
        return Fail();
    }
    // Set before the callback runs, so that a player leaving from here on is reported through
    // onPlayerLeft and no longer restarts the search.
    matchReadyAccepted_ = true;
    onMatchFail = nullptr;  // the match has begun: no failure is reported for it any more
    if (onMatchReady) onMatchReady(level_);
}

void NetworkingController::ReceiveAvatar(const net::RoomClient::CallInfo& info, const Bytes& data) {
    if (!FromRoomMember(info.sender) || !onAvatarReceived) return;
    // The limits go to the decoder, so a picture too large in bytes or in pixels is refused there
    // instead of becoming a texture.
    ImageCodec::Limits limits;
    limits.maxInputBytes = kMaxAvatarBytes;
    limits.maxWidth = kMaxAvatarDimension;
    limits.maxHeight = kMaxAvatarDimension;
    auto picture = ImageCodec::DecodeImage(data, limits);
    if (picture) picture->filterMode = Texture::FilterMode::Bilinear;
    // Called even when decoding failed, with an empty optional, so the receiver learns that there
    // is no usable picture.
    onAvatarReceived(std::move(picture));
}

void NetworkingController::SendToAll(int32_t command, int32_t value) {
    // The sender's own ReceiveCommand runs too, so a decision takes the same path on both devices.
    // Name, order and kinds must match the declaration in DeclareMethods.
    client_.Call(kViewId, "ReceiveCommand", net::CallTarget::All, {NetValue(int64_t{command}), NetValue(int64_t{value})});
}

void NetworkingController::SendToOthers(int32_t command, int32_t value) {
    client_.Call(kViewId, "ReceiveCommand", net::CallTarget::Others,
        {NetValue(int64_t{command}), NetValue(int64_t{value})});
}

void NetworkingController::SendDataToOthers(int32_t metadata, const Bytes& bytes) {
    client_.Call(kViewId, "ReceiveData", net::CallTarget::Others, {NetValue(int64_t{metadata}), NetValue(bytes)});
}

void NetworkingController::SendAvatar(const Texture& texture) {
    auto jpeg = ImageCodec::EncodeJpeg(Downscale(texture, kAvatarSize));
    // The receiver decodes with the same byte limit, so a larger picture would only be refused
    // there; it is dropped here without notice.
    if (jpeg.empty() || jpeg.size() > kMaxAvatarBytes) return;
    client_.Call(kViewId, "ReceiveAvatar", net::CallTarget::Others, {NetValue(std::move(jpeg))});
}

Texture NetworkingController::Downscale(const Texture& texture, int size) {
    const int w = texture.width(), h = texture.height();
    // Never enlarges: a picture that already fits is returned at its own size.
    if (texture.empty() || size <= 0 || (w <= size && h <= size)) return texture;
    // The longer side sets the scale, which keeps the proportions. For size 256, 1024 x 512 scales
    // by 0.25 to 256 x 128; 1000 x 1 would round to a height of 0 and is held at 1.
    const double scale = static_cast<double>(size) / std::max(w, h);
    const int nw = std::max(1, static_cast<int>(std::lround(w * scale)));
    const int nh = std::max(1, static_cast<int>(std::lround(h * scale)));
    return ScaleTexture(texture, nw, nh);
}

NetworkingController::Profile NetworkingController::GetOpponetProfile() const {
    Profile profile;
    if (!client_.InRoom()) return profile;
    // Properties that are not 32-bit integers are left out, so a caller must expect keys to be
    // missing, and an empty profile outside a room.
    for (const auto& [key, value] : client_.NextPlayerProperties())
        if (const auto v = AsInt32(value)) profile[key] = *v;
    return profile;
}

// ---------------------------------------------------------------- the state-stream object

void NetworkingController::InitSynchronizer() {
    if (synchronizer.empty()) return;
    // The name selects the template registered by RegisterSynchronizer, whose onCreated builds the
    // engine object; Start must therefore have run first.
    client_.Instantiate(synchronizer, {0, 0, 0}, {0, 0, 0, 1}, 0);
}

void NetworkingController::RegisterSynchronizer() {
    if (synchronizer.empty()) return;
    net::RoomClient::Template t;
    t.onCreated = [this](const net::RoomClient::NetObject& o) {
        GameObject* go = engine().Instantiate(o.templateName, Vector3(o.position[0], o.position[1], o.position[2]),
            Quaternion(o.rotation[0], o.rotation[1], o.rotation[2], o.rotation[3]));
        if (!go) return;
        // Later writes, reads and the destruction find the object by this view id. One that could
        // not be instantiated has no entry, and those handlers skip it.
        networkedObjects_[o.viewId] = Ref<GameObject>(go);
        for (auto* n : go->GetComponents<NetworkedObject>()) n->OnNetworkInstantiate(*this, o);
    };
    t.onDestroyed = [this](const net::RoomClient::NetObject& o) {
        const auto it = networkedObjects_.find(o.viewId);
        if (it == networkedObjects_.end()) return;
        // The object may already be gone from the engine, leaving an empty Ref; the entry is
        // erased either way.
        if (GameObject* go = it->second.get()) engine().Destroy(*go);
        networkedObjects_.erase(it);
    };
    t.onWrite = [this](const net::RoomClient::NetObject& o, net::StreamWriter& w) {
        const auto it = networkedObjects_.find(o.viewId);
        if (it == networkedObjects_.end() || !it->second) return;
        // Components write one after another into a single stream with nothing between their
        // parts. onRead goes through them in the same way, so the object needs the same networked
        // components in the same order on both devices.
        for (auto* n : it->second->GetComponents<NetworkedObject>()) n->OnWriteState(w);
    };
    t.onRead = [this](const net::RoomClient::NetObject& o, net::StreamReader& r, uint32_t sender) {
        const auto it = networkedObjects_.find(o.viewId);
        if (it == networkedObjects_.end() || !it->second) return;
        for (auto* n : it->second->GetComponents<NetworkedObject>()) n->OnReadState(r, sender);
    };
    client_.RegisterTemplate(synchronizer, std::move(t));
}

}  // namespace dd
