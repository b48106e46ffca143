#pragma once

#include <QMarginsF>
#include <QSizeF>
#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

namespace report {

struct PreparedPage;

namespace detail {
class SpillFile;
}

// The pages of a prepared document, in order, held as a vector of pages is, except that a
// long document keeps only its most recently used pages in memory: the others wait in a
// temporary file of the program's own and are read back when asked for. A report of
// thousands of pages then takes the memory of some dozens, whatever its length.
//
// A page got by index or iteration stays where it is while fewer than `MemoryPages` other
// pages are asked for or added; code that keeps a page should copy it. Copies of a list
// share its file (it is only ever appended to) and hold their own pages.
class PageList
{
public:
    // How many pages stay in memory once a document has more.
    static constexpr size_t MemoryPages = 48;

    PageList();
    PageList(const PageList &other);
    PageList(PageList &&other) noexcept;
    PageList &operator=(const PageList &other);
    PageList &operator=(PageList &&other) noexcept;
    ~PageList();

    size_t size() const { return m_slots.size(); }
    bool empty() const { return m_slots.empty(); }
    void clear();
    void reserve(size_t) {}

    PreparedPage &operator[](size_t i);
    const PreparedPage &operator[](size_t i) const;
    PreparedPage &front() { return (*this)[0]; }
    const PreparedPage &front() const { return (*this)[0]; }
    PreparedPage &back() { return (*this)[size() - 1]; }
    const PreparedPage &back() const { return (*this)[size() - 1]; }
    // A page's paper and margins, without reading the page.
    QSizeF pageSize(size_t i) const;
    QMarginsF pageMargins(size_t i) const;

    void push_back(const PreparedPage &page);
    void push_back(PreparedPage &&page);
    // Adds an empty page and gives it.
    PreparedPage &emplace_back();
    void pop_back();
    // Drops the pages from `count` on.
    void truncate(size_t count);

    // Whether some page waits on disk (for tests of long documents).
    bool anyOnDisk() const;

    template<typename List, typename Page>
    class Iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = PreparedPage;
        using difference_type = std::ptrdiff_t;
        using pointer = Page *;
        using reference = Page &;

        Iterator() = default;
        Iterator(List *list, size_t i)
            : m_list(list)
            , m_i(i)
        {
        }
        reference operator*() const { return (*m_list)[m_i]; }
        pointer operator->() const { return &(*m_list)[m_i]; }
        Iterator &operator++()
        {
            ++m_i;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator before = *this;
            ++m_i;
            return before;
        }
        bool operator==(const Iterator &o) const { return m_i == o.m_i && m_list == o.m_list; }
        bool operator!=(const Iterator &o) const { return !(*this == o); }

    private:
        List *m_list = nullptr;
        size_t m_i = 0;
    };
    using iterator = Iterator<PageList, PreparedPage>;
    using const_iterator = Iterator<const PageList, const PreparedPage>;
    iterator begin() { return {this, 0}; }
    iterator end() { return {this, size()}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    struct Slot;
    // Brings a page into memory (reading it from the file when it waits there) and makes
    // room by writing out the pages used longest ago.
    // `change`: the page is given out to be changed, so it is written again when it next
    // makes room.
    PreparedPage &load(size_t i, bool change) const;
    void added();
    void makeRoom(size_t keep) const;

    mutable std::vector<std::unique_ptr<Slot>> m_slots;
    mutable std::shared_ptr<detail::SpillFile> m_file;
    mutable unsigned long long m_clock = 0;
    mutable size_t m_inMemory = 0;
};

} // namespace report
