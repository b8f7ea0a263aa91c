#pragma once
// A list of game variables: the globals, one list per instance, the locals of a run.
// Each variable holds its plain value (also index 0) and a two-level array of rows and
// cells. Ids are unique in a list; an index keeps lookups fast while the list keeps the
// order in which the variables were made (the stream form follows it).
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/Value.h"

class CStream;

// Rows and cells per row: indices run from 0 to 31999 in each dimension.
constexpr int32_t kArrayDimension = 32000;

struct RVariable {
    int32_t ind = 0;
    RValue simplevalue;
    std::vector<std::vector<RValue>> value;
    // The cells of all rows together, kept with the rows, for the bound on one value.
    size_t cells = 0;
};

class CVariableList {
public:
    static constexpr int32_t kVersion = 440;

    void Clear();
    void Assign(const CVariableList& other);
    // `index` is the flat index (row * 32000 + cell), never negative. Each row holds the
    // cells up to the highest one set. An array whose cells would pass kValueMaxBytes
    // is refused as an allocation that fails is: std::bad_alloc, which the interpreter
    // reports as kErrorOutOfMemory.
    void SetVar(int32_t id, int32_t index, const RValue& value);
    // False when the variable or cell is missing (unless missing cells read as 0).
    bool GetVar(int32_t id, int32_t index, RValue& value) const;
    // The stored cell, or none when missing; no setting is consulted.
    const RValue* Find(int32_t id, int32_t index) const;
    // The plain value (index 0) of the variable, to be changed in place; none when the
    // list has no such variable.
    RValue* FindPlain(int32_t id)
    {
        int32_t pos = Position(id);
        return pos < 0 ? nullptr : &v_vars[static_cast<size_t>(pos)].simplevalue;
    }
    void Init(int32_t id);
    void SaveToStream(CStream& stream) const;
    // Clears first; another version leaves the list empty. False on damaged data.
    [[nodiscard]] bool LoadFromStream(CStream& stream);

    int32_t v_numb() const { return static_cast<int32_t>(v_vars.size()); }
    const std::vector<RVariable>& Vars() const { return v_vars; }

private:
    int32_t Position(int32_t id) const;
    RVariable& Variable(int32_t id);
    void Reindex();
    void Append(RVariable&& var);

    std::vector<RVariable> v_vars;
    // id -> position, kept only once the list is long enough that a scan costs more.
    std::unordered_map<int32_t, int32_t> v_index;
};

// Missing variables and cells read as the real 0 (the game setting).
[[nodiscard]] bool Variable_UninitializedAsZero();
