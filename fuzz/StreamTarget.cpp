// The typed stream's own readers: every field form, the compressed (whole and in parts)
// and the scrambled stream fields, embedded bitmaps, the hexadecimal text form, values and variable
// lists. The input is a run of fields, each behind one byte that names its form.
#include "core/CStream.h"
#include "core/Value.h"
#include "core/VariableList.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/StreamOps.h"

namespace {

void ReadFields(CStream& s, int depth)
{
    using bvfuzz::StreamOp;
    while (s.Remaining() > 0) {
        uint8_t op;
        s.Read(&op, 1);
        switch (static_cast<StreamOp>(op % static_cast<uint8_t>(StreamOp::Count))) {
        case StreamOp::Integer: s.ReadInteger(); break;
        case StreamOp::Real: s.ReadReal(); break;
        case StreamOp::Boolean: s.ReadBoolean(); break;
        case StreamOp::String: s.ReadString(); break;
        case StreamOp::Stream: {
            auto inner = s.ReadStream();
            if (depth < 3)
                ReadFields(*inner, depth + 1);
            break;
        }
        case StreamOp::StreamC: {
            auto inner = s.ReadStreamC();
            if (depth < 3)
                ReadFields(*inner, depth + 1);
            break;
        }
        case StreamOp::StreamE: {
            auto inner = s.ReadStreamE();
            if (depth < 3)
                ReadFields(*inner, depth + 1);
            break;
        }
        case StreamOp::StreamCInParts: {
            // A compressed field read in parts: a run whose length it gives first, read
            // whole, then the rest of the field as fields.
            auto inner = s.ReadStreamCInParts();
            const size_t run = static_cast<uint32_t>(inner->ReadInteger()) % (size_t(1) << 22);
            std::vector<uint8_t> bytes(run);
            inner->Read(bytes.data(), bytes.size());
            inner->FinishField();
            if (depth < 3)
                ReadFields(*inner, depth + 1);
            break;
        }
        case StreamOp::Bitmap: s.ReadBitmap(); break;
        case StreamOp::Value: {
            RValue value;
            Value_LoadFromStream(value, s);
            break;
        }
        case StreamOp::Variables: {
            CVariableList list;
            if (!list.LoadFromStream(s))
                return;
            break;
        }
        case StreamOp::HexText: {
            // The rest of the stream as the text form of another stream.
            std::string text(s.Remaining(), '\0');
            s.Read(text.data(), text.size());
            CStream decoded;
            decoded.ConvertFromString(text);
            if (depth < 3)
                ReadFields(decoded, depth + 1);
            break;
        }
        case StreamOp::Count: break;
        }
    }
}

}  // namespace

static void StreamTarget_Initialise()
{
    bvfuzz::StartUp();
}

static int StreamTarget_TestOneInput(const uint8_t* data, size_t size)
{
    CStream stream(data, size);
    bvfuzz::ReadGuarded([&] { ReadFields(stream, 0); });
    return 0;
}

BV_FUZZ_TARGET(stream, StreamTarget_Initialise, StreamTarget_TestOneInput);
