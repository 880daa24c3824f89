#pragma once
// The push-block module of a room: the blocks the player can push, their
// walls and the push motion. The World owns one when its room has blocks.
//
// Stand-in: an empty record until the player subsystem builds the module;
// the World can already own and release one.
namespace orvek {

class PlayerPush {};

}  // namespace orvek
