#pragma once
// CIdList: the pool of command ids the catalog controls' windows notify
// with, 1000 to 1999, the lowest free id first.

#include <array>

class CIdList
{
public:
    static constexpr int kSize = 1000;
    static constexpr int kBase = 1000;
    static constexpr int kNoId = -1;

    virtual ~CIdList() = default;

    // The process-wide pool, made on first use and never destroyed.
    [[nodiscard]] static CIdList& GetInstance();

    // The lowest free id, now in use; kNoId (logged once) when every id is
    // taken, so that no id is ever handed out twice.
    [[nodiscard]] int Allocate();
    // Gives an id of the pool back; any other value is ignored.
    void Release(int id);

private:
    std::array<unsigned char, kSize> m_used{};
    int m_next = 0;
    bool m_exhaustionLogged = false;
};
