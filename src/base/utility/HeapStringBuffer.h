#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <cwchar>

#include <strsafe.h>
#include <windows.h>

namespace base::utility
{

// A growable text on the process heap, narrow or wide. It never throws: a failed allocation leaves the buffer
// as it was. The block holds its capacity in characters (terminator included), then the characters.
template <class Char>
class HeapStringBuffer
{
public:
    HeapStringBuffer() = default;
    HeapStringBuffer(const HeapStringBuffer&) = delete;
    HeapStringBuffer& operator=(const HeapStringBuffer&) = delete;
    ~HeapStringBuffer() { Free(); }

    // Makes the capacity greater than count, keeping the text.
    void Reserve(std::uint64_t count)
    {
        if (!m_text)
        {
            std::uint64_t capacity = kInitialCapacity;
            while (count >= capacity)
            {
                capacity *= 2;
            }
            auto* block = static_cast<std::uint64_t*>(HeapAlloc(GetProcessHeap(), 0, BlockBytes(capacity)));
            if (!block)
            {
                return;
            }
            *block = capacity;
            m_text = reinterpret_cast<Char*>(block + 1);
            m_text[0] = Char();
            return;
        }
        std::uint64_t capacity = Capacity();
        if (count < capacity)
        {
            return;
        }
        while (count >= capacity)
        {
            capacity *= 2;
        }
        auto* block = static_cast<std::uint64_t*>(HeapReAlloc(GetProcessHeap(), 0, Block(), BlockBytes(capacity)));
        if (!block)
        {
            return;
        }
        *block = capacity;
        m_text = reinterpret_cast<Char*>(block + 1);
    }

    // Replaces the text with the formatted result; an invalid format leaves it unchanged.
    void Format(const Char* format, ...)
    {
        va_list arguments;
        va_start(arguments, format);
        va_list counting;
        va_copy(counting, arguments);
        const int needed = Count(format, counting);
        va_end(counting);
        if (needed >= 0)
        {
            Reserve(static_cast<std::uint64_t>(needed));
            if (m_text)
            {
                Print(m_text, Capacity(), format, arguments);
            }
        }
        va_end(arguments);
    }

    void Assign(const Char* text)
    {
        const std::uint64_t length = text ? Length(text) : 0;
        Reserve(length);
        // The text and its terminator must fit: a block that could not grow keeps its old text.
        if (m_text && Capacity() > length && length > 0)
        {
            std::memcpy(m_text, text, length * sizeof(Char));
            m_text[length] = Char();
        }
    }

    void Append(const Char* text)
    {
        if (!m_text)
        {
            Reserve(1);
        }
        if (!m_text || !text)
        {
            return;
        }
        const std::uint64_t length = Length(m_text);
        const std::uint64_t added = Length(text);
        Reserve(length + added);
        if (Capacity() - length > added)
        {
            std::memcpy(m_text + length, text, (added + 1) * sizeof(Char));
        }
    }

    // Removes count characters at index (negative values count as 0); returns the new length. The caller keeps
    // index + count within the text.
    int Delete(int index, int count)
    {
        index = index < 0 ? 0 : index;
        count = count < 0 ? 0 : count;
        if (!m_text)
        {
            Reserve(1);
        }
        if (!m_text)
        {
            return 0;
        }
        const std::uint64_t length = Length(m_text);
        const std::uint64_t moved = length - static_cast<std::uint64_t>(index) - static_cast<std::uint64_t>(count) + 1;
        std::memmove(m_text + index, m_text + index + count, moved * sizeof(Char));
        return GetLength();
    }

    int GetLength()
    {
        if (!m_text)
        {
            Reserve(1);
        }
        return m_text ? static_cast<int>(Length(m_text)) : 0;
    }

    void Free()
    {
        if (m_text)
        {
            HeapFree(GetProcessHeap(), 0, Block());
            m_text = nullptr;
        }
    }

    // The text, or null while the buffer has no block.
    const Char* Get() const { return m_text; }
    std::uint64_t Capacity() const { return m_text ? *Block() : 0; }

private:
    static constexpr std::uint64_t kInitialCapacity = 128;

    static std::size_t BlockBytes(std::uint64_t capacity)
    {
        return sizeof(std::uint64_t) + static_cast<std::size_t>(capacity) * sizeof(Char);
    }
    std::uint64_t* Block() const { return reinterpret_cast<std::uint64_t*>(m_text) - 1; }

    static std::uint64_t Length(const char* text) { return std::strlen(text); }
    static std::uint64_t Length(const wchar_t* text) { return std::wcslen(text); }
    static int Count(const char* format, va_list arguments) { return _vscprintf(format, arguments); }
    static int Count(const wchar_t* format, va_list arguments) { return _vscwprintf(format, arguments); }
    static void Print(char* text, std::uint64_t capacity, const char* format, va_list arguments)
    {
        StringCchVPrintfA(text, static_cast<SIZE_T>(capacity), format, arguments);
    }
    static void Print(wchar_t* text, std::uint64_t capacity, const wchar_t* format, va_list arguments)
    {
        StringCchVPrintfW(text, static_cast<SIZE_T>(capacity), format, arguments);
    }

    Char* m_text = nullptr;
};

}  // namespace base::utility
