/*
 * Ties together three forms of a message's kind: the variant index of its body, the number sent on
 * the wire and a printable name. One table, ordered like the variant, serves both directions:
 * indexing it turns a body into its wire number, and searching it turns a received number into the
 * index that picks the body to decode. The names come from a separate switch, which has to be
 * extended by hand alongside the table.
 */
#include "platform/net/protocol/Message.h"

namespace dd::net {

namespace {
// Position matters here: entry i must name the type of alternative i in Message::Body, so a new
// message goes at the same place in both lists. The wire numbers jump between the two directions,
// so no single offset gives the index: RequestTop is 18 at index 17, while Welcome is 64 at index
// 18.
constexpr MessageType kTypes[] = {MessageType::Hello,
                                  MessageType::JoinRandom,
                                  MessageType::CreateRoom,
                                  MessageType::JoinRoom,
                                  MessageType::LeaveRoom,
                                  MessageType::SetRoomProps,
                                  MessageType::SetPlayerProps,
                                  MessageType::SetRoomFlags,
                                  MessageType::Call,
                                  MessageType::Instantiate,
                                  MessageType::Destroy,
                                  MessageType::RequestOwnership,
                                  MessageType::TransferOwnership,
                                  MessageType::StateUpdate,
                                  MessageType::Admit,
                                  MessageType::SignIn,
                                  MessageType::SubmitScore,
                                  MessageType::RequestTop,
                                  MessageType::Welcome,
                                  MessageType::Refused,
                                  MessageType::RoomJoined,
                                  MessageType::LeftRoom,
                                  MessageType::PlayerEntered,
                                  MessageType::PlayerLeft,
                                  MessageType::MasterChanged,
                                  MessageType::RoomPropsChanged,
                                  MessageType::PlayerPropsChanged,
                                  MessageType::CallRelay,
                                  MessageType::Instantiated,
                                  MessageType::Destroyed,
                                  MessageType::OwnerChanged,
                                  MessageType::StateRelay,
                                  MessageType::Redirect,
                                  MessageType::SignedIn,
                                  MessageType::ScoreAccepted,
                                  MessageType::TopScores};
// Catches an entry missing on one side. Two swapped entries leave the count unchanged and still
// compile, and would send one body under the other's number.
static_assert(std::size(kTypes) == std::variant_size_v<Message::Body>);
}  // namespace

// A default-made Message holds the first alternative, so its type is Hello.
MessageType Message::type() const { return kTypes[body.index()]; }

std::optional<size_t> Message::IndexOf(uint64_t wireType) {
  // Compares at full width, so 257 is not cut down to 1 and taken for Hello. A number from the
  // gap, such as 40, matches no entry and gives nothing.
  for (size_t i = 0; i < std::size(kTypes); ++i)
    if (static_cast<uint64_t>(kTypes[i]) == wireType) return i;
  return std::nullopt;
}

const char* MessageTypeName(MessageType type) {
  // With no default label, a compiler that warns about unhandled enumerators can point at a new
  // type that has no name yet.
  switch (type) {
    case MessageType::Hello:
      return "Hello";
    case MessageType::JoinRandom:
      return "JoinRandom";
    case MessageType::CreateRoom:
      return "CreateRoom";
    case MessageType::JoinRoom:
      return "JoinRoom";
    case MessageType::LeaveRoom:
      return "LeaveRoom";
    case MessageType::SetRoomProps:
      return "SetRoomProps";
    case MessageType::SetPlayerProps:
      return "SetPlayerProps";
    case MessageType::SetRoomFlags:
      return "SetRoomFlags";
    case MessageType::Call:
      return "Call";
    case MessageType::Instantiate:
      return "Instantiate";
    case MessageType::Destroy:
      return "Destroy";
    case MessageType::RequestOwnership:
      return "RequestOwnership";
    case MessageType::TransferOwnership:
      return "TransferOwnership";
    case MessageType::StateUpdate:
      return "StateUpdate";
    case MessageType::Admit:
      return "Admit";
    case MessageType::Welcome:
      return "Welcome";
    case MessageType::Refused:
      return "Refused";
    case MessageType::RoomJoined:
      return "RoomJoined";
    case MessageType::LeftRoom:
      return "LeftRoom";
    case MessageType::PlayerEntered:
      return "PlayerEntered";
    case MessageType::PlayerLeft:
      return "PlayerLeft";
    case MessageType::MasterChanged:
      return "MasterChanged";
    case MessageType::RoomPropsChanged:
      return "RoomPropsChanged";
    case MessageType::PlayerPropsChanged:
      return "PlayerPropsChanged";
    case MessageType::CallRelay:
      return "CallRelay";
    case MessageType::Instantiated:
      return "Instantiated";
    case MessageType::Destroyed:
      return "Destroyed";
    case MessageType::OwnerChanged:
      return "OwnerChanged";
    case MessageType::StateRelay:
      return "StateRelay";
    case MessageType::Redirect:
      return "Redirect";
    case MessageType::SignIn:
      return "SignIn";
    case MessageType::SubmitScore:
      return "SubmitScore";
    case MessageType::RequestTop:
      return "RequestTop";
    case MessageType::SignedIn:
      return "SignedIn";
    case MessageType::ScoreAccepted:
      return "ScoreAccepted";
    case MessageType::TopScores:
      return "TopScores";
  }
  // Reached by a number without an enumerator, which a cast can produce: the codec accepts any
  // byte as the request field of a Refused or Redirect.
  return "Unknown";
}

}  // namespace dd::net
