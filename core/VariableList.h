#pragma once
// A list of game variables: the globals, one list per instance, the locals of a run.
// Each variable holds its plain value (also index 0) and a two-level array of rows and
// cells. Ids are unique in a list; an index keeps lookups fast while the list keeps the
// order in which the variables were made (the stream form follows it). The first
// variable lives in the list itself, so an instance's most used variable is read
// without going to a second allocation.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/Value.h"

class CStream;

// Rows and cells per row: indices run from 0 to 31999 in each dimension.
constexpr int32_t kArrayDimension = 32000;

// The rows of cells of a variable used as an array, behind one pointer: most variables
// never are, and every instance holds its variables, so one that is not takes no more
// room than the pointer.
class CArrayRows {
public:
    using TRow = std::vector<RValue>;

    CArrayRows() = default;
    CArrayRows(const CArrayRows& other)
        : m_rows(other.m_rows ? std::make_unique<std::vector<TRow>>(*other.m_rows) : nullptr)
    {
    }
    CArrayRows(CArrayRows&&) noexcept = default;
    CArrayRows& operator=(const CArrayRows& other)
    {
        if (this != &other)
            m_rows = other.m_rows ? std::make_unique<std::vector<TRow>>(*other.m_rows) : nullptr;
        return *this;
    }
    CArrayRows& operator=(CArrayRows&&) noexcept = default;

    size_t size() const { return m_rows ? m_rows->size() : 0; }
    bool empty() const { return size() == 0; }
    void resize(size_t count)
    {
        if (!m_rows) {
            if (count == 0)
                return;
            m_rows = std::make_unique<std::vector<TRow>>();
        }
        m_rows->resize(count);
    }
    TRow& operator[](size_t k) { return (*m_rows)[k]; }
    const TRow& operator[](size_t k) const { return (*m_rows)[k]; }
    TRow* begin() { return m_rows ? m_rows->data() : nullptr; }
    TRow* end() { return m_rows ? m_rows->data() + m_rows->size() : nullptr; }
    const TRow* begin() const { return m_rows ? m_rows->data() : nullptr; }
    const TRow* end() const { return m_rows ? m_rows->data() + m_rows->size() : nullptr; }

private:
    std::unique_ptr<std::vector<TRow>> m_rows;
};

struct RVariable {
    int32_t ind = 0;
    // The cells of all rows together, kept with the rows, for the bound on one value
    // (which keeps it far below 2^32).
    uint32_t cells = 0;
    RValue simplevalue;
    CArrayRows value;
};
static_assert(sizeof(RVariable) <= 40, "a variable is its id, its count of cells, its value and one pointer");

class CVariableList {
public:
    static constexpr int32_t kVersion = 440;

    CVariableList() = default;
    CVariableList(const CVariableList& other) { Assign(other); }
    CVariableList(CVariableList&&) noexcept = default;
    CVariableList& operator=(const CVariableList& other)
    {
        Assign(other);
        return *this;
    }
    CVariableList& operator=(CVariableList&&) noexcept = default;

    void Clear();
    void Assign(const CVariableList& other);
    // `index` is the flat index (row * 32000 + cell), never negative. Each row holds the
    // cells up to the highest one set. An array whose cells would pass kValueMaxBytes
    // is refused as an allocation that fails is: std::bad_alloc, which the interpreter
    // reports as kErrorOutOfMemory.
    void SetVar(int32_t id, int32_t index, const RValue& value)
    {
        if (index <= 0) {
            if (RValue* plain = FindPlain(id)) {
                Value_Copy(*plain, value);
                return;
            }
        }
        SetVarSlow(id, index, value);
    }
    // False when the variable or cell is missing (unless missing cells read as 0).
    bool GetVar(int32_t id, int32_t index, RValue& value) const
    {
        if (const RValue* found = Find(id, index)) {
            Value_Copy(value, *found);
            return true;
        }
        return GetMissing(value);
    }
    // The stored cell, or none when missing; no setting is consulted.
    const RValue* Find(int32_t id, int32_t index) const
    {
        int32_t pos = Position(id);
        if (pos < 0)
            return nullptr;
        const RVariable& var = At(static_cast<size_t>(pos));
        return index <= 0 ? &var.simplevalue : FindCell(var, index);
    }
    // The plain value (index 0) of the variable, to be changed in place; none when the
    // list has no such variable.
    RValue* FindPlain(int32_t id)
    {
        int32_t pos = Position(id);
        return pos < 0 ? nullptr : &At(static_cast<size_t>(pos)).simplevalue;
    }
    // FindPlain that looks first at position `hint`, where the caller found the variable
    // last (in this list or another made the same way), and keeps there where it is found.
    // The interpreter's every read and write of a user variable comes here: always inline.
    [[gnu::always_inline]] RValue* FindPlain(int32_t id, int32_t& hint)
    {
        const size_t h = static_cast<size_t>(hint);
        if (h < v_count) {
            RVariable& at = At(h);
            if (at.ind == id)
                return &at.simplevalue;
        }
        int32_t pos = Position(id);
        if (pos < 0)
            return nullptr;
        hint = pos;
        return &At(static_cast<size_t>(pos)).simplevalue;
    }
    void Init(int32_t id);
    void SaveToStream(CStream& stream) const;
    // Clears first; another version leaves the list empty. False on damaged data.
    [[nodiscard]] bool LoadFromStream(CStream& stream);

    int32_t v_numb() const { return static_cast<int32_t>(v_count); }
    // The variable at `k` (0 to v_numb() - 1), in the order they were made.
    const RVariable& Var(int32_t k) const { return At(static_cast<size_t>(k)); }

private:
    // Lists up to this long are scanned; the index pays off only beyond it.
    static constexpr size_t kScanLimit = 8;
    // The room the variables after the first take when the second is made.
    static constexpr size_t kFirstRest = 4;

    int32_t Position(int32_t id) const
    {
        if (v_count <= kScanLimit) {
            for (size_t k = v_count; k-- > 0;)
                if (At(k).ind == id)
                    return static_cast<int32_t>(k);
            return -1;
        }
        return IndexedPosition(id);
    }
    int32_t IndexedPosition(int32_t id) const;
    static const RValue* FindCell(const RVariable& var, int32_t index);
    static bool GetMissing(RValue& value);
    void SetVarSlow(int32_t id, int32_t index, const RValue& value);
    RVariable& Variable(int32_t id);
    void Reindex();
    void Append(RVariable&& var);

    RVariable& At(size_t k) { return k == 0 ? v_first : v_rest[k - 1]; }
    const RVariable& At(size_t k) const { return k == 0 ? v_first : v_rest[k - 1]; }

    // How many variables: v_first when at least one, v_rest the others.
    size_t v_count = 0;
    RVariable v_first;
    std::vector<RVariable> v_rest;
    // id -> position, made only once the list is long enough that a scan costs more.
    std::unique_ptr<std::unordered_map<int32_t, int32_t>> v_index;
};

// Missing variables and cells read as the real 0 (the game setting).
[[nodiscard]] bool Variable_UninitializedAsZero();
