#pragma once
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace ovira {

// The address table of the machine could not be read.
class LocalAddressError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The machine's IPv4 addresses in dotted form, in ascending order (the
// loopback address among them). Throws LocalAddressError with the text
// "GetIpAddrTable failed with return value <n>" when the table cannot be read.
std::vector<std::string> Get_Local_IP_Addresses();

// Addresses in host byte order, sorted ascending, as dotted texts.
std::vector<std::string> Dotted_Ascending(std::vector<uint32_t> addresses);

// The addresses shown by the web-service window: the first ten in order,
// empty slot_list at the end.
using LocalIpList = std::array<std::string, 10>;
void Fill_Local_IP_List(LocalIpList& str_Local_IP_List, const std::vector<std::string>& addresses);
// Fills the list from the machine. When the table cannot be read the list
// stays empty, the failure goes to the diagnostic log and the answer is false.
bool Load_Local_IP_List(LocalIpList& str_Local_IP_List);

}  // namespace ovira
