#pragma once
// The slot array every resource kind keeps: a deleted slot stays empty, indices never
// shift, and each slot has a name beside it.
//
// Stored form: I 800, I count, then per slot an SC of B exists and, when true, S name
// and the kind's own record. T needs a default constructor, `bool LoadFromStream(CStream&)`
// and copy assignment (for Duplicate and Assign); `SaveToStream(CStream&) const` is only
// needed by the writer.
#include <memory>
#include <string>
#include <vector>

#include "core/CStream.h"
#include "platform/QuitRequest.h"

constexpr int32_t kResourceListVersion = 800;

template <typename T> class CResourceList {
public:
    explicit CResourceList(std::string kindWord) : m_word(std::move(kindWord)) {}

    void ClearAll()
    {
        m_items.clear();
        m_names.clear();
        m_held = 0;
    }

    // Reads the whole list. A failing record stops the reading at once; the slots read
    // so far stay. Stream errors pass through to the loader above. A quit request stops
    // it between records: the player who asked is not kept waiting for the rest.
    [[nodiscard]] bool LoadAll(CStream& stream)
    {
        ClearAll();
        if (stream.ReadInteger() != kResourceListVersion)
            return false;
        int32_t n = stream.ReadInteger();
        // Every slot takes at least its 4-byte size, which bounds what a count can ask for.
        if (n < 0 || static_cast<size_t>(n) > stream.Remaining() / 4)
            return false;
        for (int32_t i = 0; i < n; ++i) {
            if (platform::Quit_Requested())
                return false;
            // A kind whose record ends in a picture's pixels has them inflated straight
            // into the picture.
            std::unique_ptr<CStream> slot;
            if constexpr (requires { T::kRecordEndsInPixels; })
                slot = stream.ReadStreamCInParts();
            else
                slot = stream.ReadStreamC();
            m_items.emplace_back();
            m_names.emplace_back();
            if (!slot->ReadBoolean()) {
                slot->FinishField();
                continue;
            }
            m_names.back() = slot->ReadString();
            auto item = std::make_unique<T>();
            if (!item->LoadFromStream(*slot))
                return false;
            slot->FinishField();
            m_items.back() = std::move(item);
            ++m_held;
        }
        return true;
    }

    void SaveAll(CStream& stream) const
    {
        stream.WriteInteger(kResourceListVersion);
        stream.WriteInteger(static_cast<int32_t>(m_items.size()));
        for (size_t i = 0; i < m_items.size(); ++i) {
            CStream slot;
            slot.WriteBoolean(m_items[i] != nullptr);
            if (m_items[i]) {
                slot.WriteString(m_names[i]);
                m_items[i]->SaveToStream(slot);
            }
            stream.WriteStreamC(slot);
        }
    }

    int Count() const { return static_cast<int>(m_items.size()); }
    // The slots that hold an object.
    int Held() const { return m_held; }
    bool Exists(int index) const { return index >= 0 && index < Count() && m_items[index] != nullptr; }
    std::string GetName(int index) const { return Exists(index) ? m_names[index] : "<undefined>"; }

    int Find(const std::string& name) const
    {
        for (int i = 0; i < Count(); ++i)
            if (m_items[i] && m_names[i] == name)
                return i;
        return -1;
    }

    T* Get(int index) const { return index >= 0 && index < Count() ? m_items[index].get() : nullptr; }

    int Add()
    {
        m_items.push_back(std::make_unique<T>());
        m_names.push_back(NewName(Count() - 1));
        ++m_held;
        return Count() - 1;
    }

    // Appends a slot holding a given object under a given name (the loader's and the
    // writer's way in).
    int Append(std::unique_ptr<T> item, std::string name)
    {
        m_names.push_back(item ? std::move(name) : std::string());
        m_held += item ? 1 : 0;
        m_items.push_back(std::move(item));
        return Count() - 1;
    }

    int Duplicate(int index)
    {
        if (!Exists(index))
            return -1;
        auto copy = std::make_unique<T>();
        *copy = *m_items[index];
        m_items.push_back(std::move(copy));
        m_names.push_back(NewName(Count() - 1));
        ++m_held;
        return Count() - 1;
    }

    [[nodiscard]] bool Assign(int target, int source)
    {
        if (target < 0 || target >= Count() || !Exists(source))
            return false;
        T* object = Ensure(target);
        if (target != source)
            *object = *m_items[source];
        return true;
    }

    // The object of a slot in range, made with its defaults when the slot is empty (the
    // slot keeps its name); none outside the range.
    T* Ensure(int index)
    {
        if (index < 0 || index >= Count())
            return nullptr;
        if (!m_items[index]) {
            m_items[index] = std::make_unique<T>();
            ++m_held;
        }
        return m_items[index].get();
    }

    [[nodiscard]] bool Delete(int index)
    {
        if (!Exists(index))
            return false;
        m_items[index].reset();
        m_names[index].clear();
        --m_held;
        return true;
    }

    // Gives back the last slot, as a failed run-time load does.
    void RemoveLast()
    {
        if (!m_items.empty()) {
            m_held -= m_items.back() ? 1 : 0;
            m_items.pop_back();
            m_names.pop_back();
        }
    }

private:
    std::string NewName(int index) const { return "__new" + m_word + std::to_string(index); }

    std::string m_word;
    std::vector<std::unique_ptr<T>> m_items;
    std::vector<std::string> m_names;
    int m_held = 0;
};

// Reads a list section of a kind whose records this build does not read yet: only
// empty slots are accepted.
[[nodiscard]] bool ResourceList_ReadEmpty(CStream& stream);
// Writes such a section with no slots.
void ResourceList_WriteEmpty(CStream& stream);
