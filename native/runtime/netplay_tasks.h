#pragma once
// The host's records of netplay: how the current session was set up (kept
// for its reconnection) and the two connection tasks that run on pool
// threads, the lobby's and a lost session's reconnection. Dropping a task
// record cancels its task and waits for it; a session it may still return
// is discarded with it.
#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <string>

#include "session/netplay.h"

namespace orvek {

struct PlayerAsset;
struct Player2Progress;

// How the session was set up, kept for reconnecting it; port 0 while none
// ever was.
struct NetplaySetup {
  bool is_host = false;
  bool host_is_player2 = false;
  std::string address;  // the host's address, as the guest reaches it
  std::uint16_t port = 0;
  std::string description;
  // Of the last session: the guest's address as the host saw it and the key
  // a reconnecting guest must present.
  std::string peer_address;
  NetplayRejoinKey rejoin_key{};
};

// A connection task's session, polled once per loop pass.
struct NetplayTask {
  NetplayTask() = default;
  NetplayTask(const NetplayTask&) = delete;
  NetplayTask& operator=(const NetplayTask&) = delete;
  ~NetplayTask() {
    cancel.store(true);
    if (session.valid()) session.wait();
  }
  bool finished() const {
    return session.valid() && session.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  }

  std::atomic<bool> cancel{false};
  std::future<std::unique_ptr<Netplay>> session;
};

// The lobby's connection and the partner it brings.
struct LobbyTask : NetplayTask {
  std::shared_ptr<PlayerAsset> partner_asset;
  std::shared_ptr<Player2Progress> partner_progress;
};

struct ReconnectTask : NetplayTask {};

}  // namespace orvek
