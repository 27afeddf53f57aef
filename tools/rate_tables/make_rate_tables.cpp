// Writes the delivered rate tables into a folder:
//   make_rate_tables <folder>
// The folder is created when missing; files in it are replaced.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "rate_tables/delivered_rate_files.h"

// Returns 2 for a wrong argument count and 1 at the first failure, when tables already renamed
// stay replaced.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_rate_tables <folder>\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    std::cerr << "cannot create " << folder << ": " << ec.message() << "\n";
    return 1;
  }
  for (const auto& [name, content] : ovira::tools::Delivered_Rate_Files()) {
    const std::filesystem::path target = folder / name;
    std::filesystem::path part = target;
    part += ".part";
    {
      // Binary mode keeps the CR LF line ends; text mode on Windows would write CR CR LF.
      std::ofstream out(part, std::ios::binary | std::ios::trunc);
      out << content;
      // Closing flushes the buffer, so the test below also catches a late error such as a full
      // disk.
      out.close();
      if (!out) {
        std::cerr << "cannot write " << part << "\n";
        return 1;
      }
    }
    // The old table stays whole until its replacement is fully written.
    std::filesystem::rename(part, target, ec);
    if (ec) {
      std::cerr << "cannot write " << target << ": " << ec.message() << "\n";
      return 1;
    }
  }
  return 0;
}
