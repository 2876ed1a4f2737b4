#pragma once
// Singleton<T, KeepAlive, Locked>: the one process-wide instance of T, made on
// first use.
//
// T derives from Singleton<T, ...> and befriends it so that only GetInstance
// can construct it.
// - KeepAlive 0: the instance is destroyed at process exit, in reverse order of
//   creation among all objects with static lifetime. Non-zero: it is never
//   destroyed, for objects that others still use from their own exit-time
//   destructors.
// - Locked 1: creation and the check for it run inside a process-wide critical
//   section of T's own, which T may also take (InstanceLock) to guard its work,
//   so that creation and use are serialised by the same lock. Locked 0:
//   creation is still safe against a race, but there is no lock to share.

#include "framework/CriticalSection.h"

template <typename T, int KeepAlive = 0, int Locked = 0>
class Singleton
{
public:
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

    [[nodiscard]] static T& GetInstance()
    {
        if constexpr (Locked != 0)
        {
            kst::CriticalSectionLock lock(InstanceLock());
            return Instance();
        }
        else
        {
            return Instance();
        }
    }

protected:
    Singleton() = default;
    virtual ~Singleton() = default;

    // Made on first call, which GetInstance makes before the instance exists,
    // so it outlives the instance at exit.
    static kst::CriticalSection& InstanceLock() requires(Locked != 0)
    {
        static kst::CriticalSection lock;
        return lock;
    }

private:
    static T& Instance()
    {
        if constexpr (KeepAlive != 0)
        {
            // Deliberately never deleted: the process ends with it alive.
            static T* const instance = new T;
            return *instance;
        }
        else
        {
            static T instance;
            return instance;
        }
    }
};
