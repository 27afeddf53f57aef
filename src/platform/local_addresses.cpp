/*
 * Collects the IPv4 addresses of the machine's interfaces, orders them as numbers and copies as
 * many as fit into a fixed list. A failed read travels as an exception up to the loader, which
 * turns it into an empty list and a log line.
 */
#include "platform/local_addresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <algorithm>
#include <cerrno>

#include "platform/diag_log.h"

namespace ovira {

std::vector<std::string> Dotted_Ascending(std::vector<uint32_t> addresses) {
  std::sort(addresses.begin(), addresses.end());
  std::vector<std::string> out;
  out.reserve(addresses.size());
  for (uint32_t a : addresses)
    out.push_back(std::to_string(a >> 24) + "." + std::to_string((a >> 16) & 0xFF) + "." +
                  std::to_string((a >> 8) & 0xFF) + "." + std::to_string(a & 0xFF));
  return out;
}

std::vector<std::string> Get_Local_IP_Addresses() {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0)
    throw LocalAddressError("GetIpAddrTable failed with return value " + std::to_string(errno));
  std::vector<uint32_t> found;
  for (ifaddrs* i = list; i; i = i->ifa_next) {
    // An interface can be listed without an address, so the pointer is tested before its family is
    // read.
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
    found.push_back(ntohl(reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr));
  }
  ::freeifaddrs(list);
  return Dotted_Ascending(std::move(found));
}

void Fill_Local_IP_List(LocalIpList& slot_list, const std::vector<std::string>& addresses) {
  // Cleared first, so that a shorter list leaves no old addresses behind it.
  for (auto& s : slot_list) s.clear();
  for (size_t i = 0; i < addresses.size() && i < slot_list.size(); ++i) slot_list[i] = addresses[i];
}

bool Load_Local_IP_List(LocalIpList& slot_list) {
  try {
    Fill_Local_IP_List(slot_list, Get_Local_IP_Addresses());
    return true;
  } catch (const LocalAddressError& e) {
    Fill_Local_IP_List(slot_list, {});
    Diag_Log(DiagEvent::Listen, e.what());
    return false;
  }
}

}  // namespace ovira
