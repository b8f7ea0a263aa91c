#include "core/VariableList.h"

#include <algorithm>
#include <new>

#include "core/CStream.h"
#include "core/Settings.h"

namespace {

// A saved cell is at least an Integer kind, a Real and a String length: 16 bytes.
constexpr size_t kMinValueBytes = 16;

}  // namespace

bool Variable_UninitializedAsZero() { return Game_Settings.UninitializedAsZero; }

void CVariableList::Clear()
{
    v_count = 0;
    v_first = RVariable{};
    v_rest.clear();
    v_index.reset();
}

void CVariableList::Assign(const CVariableList& other)
{
    if (this == &other)
        return;
    v_count = other.v_count;
    v_first = other.v_first;
    v_rest = other.v_rest;
    v_index = other.v_index ? std::make_unique<std::unordered_map<int32_t, int32_t>>(*other.v_index) : nullptr;
}

int32_t CVariableList::IndexedPosition(int32_t id) const
{
    auto it = v_index->find(id);
    return it == v_index->end() ? -1 : it->second;
}

void CVariableList::Reindex()
{
    v_index = std::make_unique<std::unordered_map<int32_t, int32_t>>();
    for (size_t k = 0; k < v_count; ++k)
        (*v_index)[At(k).ind] = static_cast<int32_t>(k);
}

RVariable& CVariableList::Variable(int32_t id)
{
    int32_t pos = Position(id);
    if (pos >= 0)
        return At(static_cast<size_t>(pos));
    Append(RVariable{id, 0, RValue{}, {}});
    return At(v_count - 1);
}

void CVariableList::Append(RVariable&& var)
{
    if (v_count == 0) {
        v_first = std::move(var);
    } else {
        // An instance mostly makes a few variables in its create event: room for them at
        // once, rather than one allocation for each of the first few.
        if (v_rest.capacity() == 0)
            v_rest.reserve(kFirstRest);
        v_rest.push_back(std::move(var));
    }
    ++v_count;
    if (v_count == kScanLimit + 1)
        Reindex();
    else if (v_count > kScanLimit)
        (*v_index)[At(v_count - 1).ind] = static_cast<int32_t>(v_count - 1);
}

void CVariableList::SetVarSlow(int32_t id, int32_t index, const RValue& value)
{
    RVariable& var = Variable(id);
    if (index <= 0) {
        Value_Copy(var.simplevalue, value);
        return;
    }
    size_t row = static_cast<size_t>(index / kArrayDimension);
    size_t cell = static_cast<size_t>(index % kArrayDimension);
    if (var.value.size() <= row)
        var.value.resize(row + 1);
    std::vector<RValue>& cells = var.value[row];
    if (cells.size() <= cell) {
        const size_t total = var.cells + (cell + 1 - cells.size());
        if (total > kValueMaxBytes / sizeof(RValue))
            throw std::bad_alloc();
        cells.resize(cell + 1);
        var.cells = total;
    }
    cells[cell] = value;
}

const RValue* CVariableList::FindCell(const RVariable& var, int32_t index)
{
    size_t row = static_cast<size_t>(index / kArrayDimension);
    size_t cell = static_cast<size_t>(index % kArrayDimension);
    if (row >= var.value.size() || cell >= var.value[row].size())
        return nullptr;
    return &var.value[row][cell];
}

bool CVariableList::GetMissing(RValue& value)
{
    if (!Variable_UninitializedAsZero())
        return false;
    Value_SetReal(value, 0);
    return true;
}

void CVariableList::Init(int32_t id) { Variable(id); }

void CVariableList::SaveToStream(CStream& s) const
{
    s.WriteInteger(kVersion);
    s.WriteInteger(static_cast<int32_t>(v_count));
    for (size_t k = 0; k < v_count; ++k) {
        const RVariable& var = At(k);
        s.WriteInteger(var.ind);
        Value_SaveToStream(var.simplevalue, s);
        s.WriteInteger(static_cast<int32_t>(var.value.size()));
        for (const auto& row : var.value) {
            s.WriteInteger(static_cast<int32_t>(row.size()));
            for (const RValue& cell : row)
                Value_SaveToStream(cell, s);
        }
    }
}

namespace {

// A count read from a stream: not negative, at most `limit`, and each entry needing at
// least `entryBytes` of what is left.
bool Count_Read(CStream& s, int32_t limit, size_t entryBytes, int32_t& count)
{
    count = s.ReadInteger();
    return count >= 0 && count <= limit && static_cast<size_t>(count) <= s.Remaining() / entryBytes;
}

}  // namespace

bool CVariableList::LoadFromStream(CStream& s)
{
    Clear();
    if (s.ReadInteger() != kVersion)
        return true;
    int32_t n = 0;
    // Every variable is at least an id, a value and a row count.
    if (!Count_Read(s, INT32_MAX, 8 + kMinValueBytes, n))
        return false;
    // Read straight into the list, with room for them all made at once.
    if (n > 1)
        v_rest.reserve(std::max(static_cast<size_t>(n) - 1, kFirstRest));
    for (int32_t k = 0; k < n; ++k) {
        RVariable var;
        var.ind = s.ReadInteger();
        Value_LoadFromStream(var.simplevalue, s);
        int32_t rows = 0;
        if (!Count_Read(s, kArrayDimension, 4, rows)) {
            Clear();
            return false;
        }
        var.value.resize(static_cast<size_t>(rows));
        for (auto& row : var.value) {
            int32_t cells = 0;
            if (!Count_Read(s, kArrayDimension, kMinValueBytes, cells)) {
                Clear();
                return false;
            }
            row.resize(static_cast<size_t>(cells));
            var.cells += row.size();
            for (RValue& cell : row)
                Value_LoadFromStream(cell, s);
        }
        // A damaged list may name an id twice: the later one is what a search from the end
        // finds, so it takes the place of the earlier one.
        int32_t pos = Position(var.ind);
        if (pos < 0)
            Append(std::move(var));
        else
            At(static_cast<size_t>(pos)) = std::move(var);
    }
    return true;
}
