#include "setup/setup_media.h"

namespace ovira {

namespace {

using K = SetupEntryKind;

constexpr SetupEntry kCopyList[] = {
    {"Rate/Code-Incoming.txt", K::Data_File, true},
    {"Rate/Code-Internal.txt", K::Data_File, true},
    {"Rate/Code-International.txt", K::Data_File, true},
    {"Rate/Code-Local.txt", K::Data_File, true},
    {"Rate/Code-Longdx.txt", K::Data_File, true},
    {"Rate/Code-Mobile.txt", K::Data_File, true},
    {"Rate/Code-Telnet.txt", K::Data_File, true},
    {"Rate/Code-Tieline.txt", K::Data_File, true},
    {"Rate/Rate-LongDx.txt", K::Data_File, true},
    {"Setting/favicon.ico", K::Data_File, false},
    {"Ovira", K::Program, true},
    // The web report server is laid out once it is built; a media without
    // it still installs the rest.
    {"OviraWS", K::Program, false},
    {"Corvex", K::Program, true},
    {"Corvex1", K::Collector_Link, true},
    {"Corvex2", K::Collector_Link, true},
    {"Corvex3", K::Collector_Link, true},
    {"Corvex4", K::Collector_Link, true},
    {"Corvex5", K::Collector_Link, true},
    {"Corvex6", K::Collector_Link, true},
    {"Corvex7", K::Collector_Link, true},
    {"Corvex8", K::Collector_Link, true},
    {"Corvex9", K::Collector_Link, true},
};

// Print/ is where printing without a printer leaves its PDF files.
constexpr std::string_view kFolders[] = {"Data", "Export", "Rate", "Record", "Setting", "Temp", "zManual", "Print"};

}  // namespace

std::span<const SetupEntry> Setup_Copy_List() { return kCopyList; }

std::span<const std::string_view> Setup_Folder_List() { return kFolders; }

}  // namespace ovira
