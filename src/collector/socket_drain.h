#pragma once
#include <cstddef>
#include <functional>
#include <string_view>

class QTcpSocket;

namespace ovira {

// Reads what an exchange connection still holds before the collector closes
// it, so that nothing the exchange was told had arrived is thrown away: what
// the socket object keeps, then everything the system has taken in for the
// socket (acknowledged to the exchange). While `record_open` says a record
// has begun and not ended, what follows is read for up to `grace_ms`, so
// that a close in the middle of a record waits for its end. Then
// `before_shut` may send what the collector still owes the exchange, and
// the collector's side is shut, so the exchange learns of the close; what it
// sent before that is read until it ends its side or `settle_ms` pass (at
// most kMaxDrainTail bytes after the first read in all). A socket still
// connecting is read too: the system may have made the connection before
// the program heard of it. Returns the bytes read.
inline constexpr size_t kMaxDrainTail = 64 * 1024;
size_t Drain_Socket(QTcpSocket& socket, const std::function<void(std::string_view)>& feed,
                    const std::function<bool()>& record_open, int grace_ms, int settle_ms = 0,
                    const std::function<void()>& before_shut = {});

// Hands what the socket object still has to send to the system, waiting up
// to `most_ms` for room while the exchange reads slowly. True when all of it
// went.
bool Write_Out(QTcpSocket& socket, int most_ms);

}  // namespace ovira
