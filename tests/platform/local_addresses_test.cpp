/*
 * Checks how IPv4 addresses held as numbers become sorted dotted text, and how that text fills a
 * list of fixed size. Two tests use made-up numbers; the last reads the machine it runs on, so it
 * checks only the loopback entry and the order.
 */
#include "platform/local_addresses.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <algorithm>

namespace ovira {
namespace {

TEST(LocalAddresses, DottedInAscendingNumericOrder) {
  EXPECT_EQ(Dotted_Ascending({0xC0A80164, 0x7F000001, 0x0A000002, 0xC0A8010A}),
            (std::vector<std::string>{"10.0.0.2", "127.0.0.1", "192.168.1.10", "192.168.1.100"}));
  EXPECT_TRUE(Dotted_Ascending({}).empty());
}

TEST(LocalAddresses, ListKeepsTheFirstTenWithEmptySlotsAtTheEnd) {
  std::vector<uint32_t> twelve;
  for (uint32_t i = 12; i >= 1; --i) twelve.push_back(0x0A000000 + i);
  LocalIpList list;
  list.fill("old");
  Fill_Local_IP_List(list, Dotted_Ascending(twelve));
  EXPECT_EQ(list.front(), "10.0.0.1");
  EXPECT_EQ(list.back(), "10.0.0.10");

  // The list is still full from the first fill, so this shorter one must also blank the eight
  // slots it does not use.
  Fill_Local_IP_List(list, {"127.0.0.1", "192.168.1.5"});
  EXPECT_EQ(list[0], "127.0.0.1");
  EXPECT_EQ(list[1], "192.168.1.5");
  EXPECT_TRUE(std::all_of(list.begin() + 2, list.end(), [](const std::string& s) { return s.empty(); }));
}

TEST(LocalAddresses, MachineListIncludesLoopbackInOrder) {
  LocalIpList list;
  ASSERT_TRUE(Load_Local_IP_List(list));
  EXPECT_NE(std::find(list.begin(), list.end(), "127.0.0.1"), list.end());
  const auto all = Get_Local_IP_Addresses();
  std::vector<uint32_t> numbers;
  for (const auto& a : all) {
    in_addr n{};
    ASSERT_EQ(::inet_pton(AF_INET, a.c_str(), &n), 1) << a;
    // inet_pton stores network byte order; ntohl gives the number form that Dotted_Ascending
    // takes, so sorting again must reproduce the list.
    numbers.push_back(ntohl(n.s_addr));
  }
  EXPECT_EQ(Dotted_Ascending(numbers), all);
}

}  // namespace
}  // namespace ovira
