#include "groups/async/variable_layout.h"

#include "groups/async/async_state.h"

namespace groups::async {

std::vector<framework::module::ModuleVariable> variable_layout()
{
    return {
        {"kUnitByte", var::kUnitByte, 1},
        {"kChannel", var::kChannel, 1},
        {"kSecondChannel", var::kSecondChannel, 1},
        {"kNextSend", var::kNextSend, 1},
        {"kNextExpected", var::kNextExpected, 1},
        {"kStopFlag", var::kStopFlag, 1},
        {"kTermColumn", var::kTermColumn, 1},
        {"kTermRow", var::kTermRow, 1},
        {"kTermWidth", var::kTermWidth, 1},
        {"kChannelCount", var::kChannelCount, 1},
        {"kIrqFlags", var::kIrqFlags, 1},
        {"kIrqRecords", var::kIrqRecords, 3},
        {"kIrqChannel", var::kIrqChannel, 1},
        {"kSavedVectors", var::kSavedVectors, 12},
        {"kParameters", var::kParameters, 1},
        {"kReceived", var::kReceived, 1},
        {"kModemMode", var::kModemMode, 1},
        {"kModemDialling", var::kModemDialling, 1},
        {"kModemLine", var::kModemLine, 1},
        {"kReplyLength", var::kReplyLength, 1},
        {"kReply", var::kReply, 12},
        {"kPhoneLength", var::kPhoneLength, 1},
        {"kPhone", var::kPhone, var::kPhoneMax},
        {"kDigits", var::kDigits, 8},
        {"kSendText", var::kSendText, var::kTextLength},
        // The receive buffer's record with room for 128 characters, and the empty record that ends its list.
        {"kReceiveRecord", var::kReceiveRecord, 3 + var::kReceiveMax + 3},
        // One record of at most kTextMax characters and the empty record that ends the list.
        {"kText", var::kText, 3 + var::kTextMax + 3},
    };
}

} // namespace groups::async
