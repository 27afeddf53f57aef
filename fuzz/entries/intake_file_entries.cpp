#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "entries/fuzz_entries.h"
#include "main/intake/hand_off_intake.h"
#include "main/store/pending_queue.h"
#include "platform/app_path.h"

namespace ovira::fuzz {

namespace {

// Writes the input as the file, runs the reader, and leaves the folder
// without what the reader may have put aside.
template <typename Reader>
void With_File(const std::filesystem::path& file, const uint8_t* data, size_t size, Reader read) {
  Use_Scratch_Home();
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) return;
  }
  read();
  for (const auto& e : std::filesystem::directory_iterator(file.parent_path(), ec)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(file.filename().string(), 0) == 0) std::filesystem::remove(e.path(), ec);
  }
}

}  // namespace

int Hand_Off_File(const uint8_t* data, size_t size) {
  const std::filesystem::path file = App_File("Temp1.Tmp");
  With_File(file, data, size, [&file] {
    // Every line taken is one whole line no longer than a record: a longer
    // one is passed over alone, never held whole nor split.
    for (const std::string& line : Take_Hand_Off_File(file).lines)
      if (line.size() > 64 * 1024 || line.find_first_of("\r\n") != std::string::npos) std::abort();
  });
  return 0;
}

int Pending_Journal(const uint8_t* data, size_t size) {
  With_File(Pending_Journal_File(), data, size, [] {
    PendingQueue q;
    Load_Pending_Queue(q);
  });
  return 0;
}

}  // namespace ovira::fuzz
