// Multiplayer messages as another player's bytes: anything at all may arrive. A message
// that is taken must be exactly what its own encoding gives back.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "multiplayer/MessageCodec.h"

static int MessageTarget_TestOneInput(const uint8_t* data, size_t size)
{
    TMess message;
    if (!MPlay_DecodeMessage(data, size, message))
        return 0;
    const std::vector<uint8_t> again = MPlay_EncodeMessage(message);
    if (again.size() != size || !std::equal(again.begin(), again.end(), data)) {
        // A message read back may only differ where the format lets several bytes mean
        // one thing; its value must still read the same.
        TMess second;
        if (!MPlay_DecodeMessage(again.data(), again.size(), second) || second.messid != message.messid ||
            second.ismessage != message.ismessage || second.val.kind != message.val.kind ||
            second.val.str != message.val.str) {
            std::fprintf(stderr, "a message read does not write back to the same message\n");
            std::abort();
        }
    }
    return 0;
}

BV_FUZZ_TARGET(message, nullptr, MessageTarget_TestOneInput);
