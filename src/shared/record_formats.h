#pragma once
#include <array>
#include <string_view>

namespace ovira {

// The exchange record formats, in the order of \Rate\Format.txt. The names
// are exactly what [Systems] Pabx and [Corvex<n>] Pabx hold; they select the
// parser and the collector's framing. Format number n is entry n - 1.
inline constexpr std::array<std::string_view, 39> kRecordFormatNames = {
    "NEC SMDS",
    "NEC SMDR sv8100",
    "NEC SMDR sv8300",
    "NEC SMDR sv8500",
    "NEC SMDR sv9100 dd/mm/yy",
    "NEC SMDR sv9100 mm/dd/yy",
    "NEC SMDR sv9500",
    "MITEL SX-2000",
    "MITEL SX-2000 X1",
    "MITEL SX-2000 MV1",
    "NORTHER-1",
    "NORTHER-2",
    "Ericsson BP 250",
    "Ericsson BP 250 X1",
    "Ericsson MD 110 BC 6",
    "Ericsson MD 110 BC 6 STD",
    "Ericsson MD 110 BC 8 Form 2",
    "Ericsson MD 110 BC 9 Form 2",
    "Ericsson MD 110 BC 12",
    "Ericsson MX 1 FORM 1",
    "ASTRA TSE-4",
    "Aastra TSW Form2",
    "Aastra TSW Form4",
    "LG GDK/LDK [ ddmmyy ]",
    "SMDR_LG [mmddyy]",
    "LG-Ericsson iPECS-CM-INF-001",
    "LG-Ericsson iPECS-CM-INF-002",
    "LG-Ericsson iPECS-UCP/EMG dd/mm",
    "LG-Ericsson iPECS-UCP/EMG mm/dd",
    "Ericsson-LG EMG-800 mm/dd/yy",
    "Ericsson-LG EMG-800 dd/mm/yy",
    "Panasonic KX-TDA",
    "Panasonic KX-TEB",
    "SIEMENS HICOM 150",
    "NCH Form-I",
    "Avaya Format-hmmss",
    "Avaya Format-sssss",
    "ALCATEL 4400-3",
    "Grandstream IP-PABX UCM-6xxx",
};

}  // namespace ovira
