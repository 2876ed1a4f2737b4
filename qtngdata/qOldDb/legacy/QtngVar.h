#pragma once
// Switches of the program that come from the environment rather than the
// registry. Each is a small fixed-size variable, evaluated at most once, on
// first use, and kept for the rest of the run.

#include <cstddef>

// Copies at most size - 1 characters of text into buffer and terminates it:
// environment values come from outside and are cut to what the buffer holds.
void CopyBoundedText(char* buffer, std::size_t size, const char* text) noexcept;

// Reads the process environment variable name into buffer (at most size - 1
// characters; a longer value is cut short). False, with buffer untouched,
// when the variable is not set.
[[nodiscard]] bool ReadEnvironmentText(const char* name, char* buffer, std::size_t size);

// A text variable of at most N - 1 characters with a default, filled by
// Evaluate on first use.
template <std::size_t N>
class QtngVarT
{
    static_assert(N >= 2, "a variable holds at least one character");

public:
    // A given value marks the variable evaluated, so its source is never
    // consulted; otherwise a given default is kept for Evaluate to fall back to.
    explicit QtngVarT(const char* defaultText = nullptr, const char* valueText = nullptr) noexcept
    {
        if (valueText)
        {
            CopyBoundedText(m_value, N, valueText);
            m_evaluated = true;
        }
        else if (defaultText)
        {
            CopyBoundedText(m_default, N, defaultText);
        }
    }
    QtngVarT(const QtngVarT&) = delete;
    QtngVarT& operator=(const QtngVarT&) = delete;
    virtual ~QtngVarT() = default;

    // The value, evaluating it on the first call. The flag is set before
    // Evaluate runs so that a failed evaluation is not retried either.
    [[nodiscard]] const char* GetValue()
    {
        if (!m_evaluated)
        {
            m_evaluated = true;
            Evaluate();
        }
        return m_value;
    }

    [[nodiscard]] bool IsEvaluated() const noexcept { return m_evaluated; }
    [[nodiscard]] const char* GetDefault() const noexcept { return m_default; }
    [[nodiscard]] static constexpr std::size_t GetCapacity() noexcept { return N; }

protected:
    // Fills m_value (terminated, at most N - 1 characters).
    virtual void Evaluate() = 0;

    char m_default[N] = {};
    char m_value[N] = {};

private:
    bool m_evaluated = false;
};

// A variable read from the process environment; unset gives the default.
template <std::size_t N>
class QtngEnvVarT : public QtngVarT<N>
{
public:
    explicit QtngEnvVarT(const char* name, const char* defaultText = nullptr,
                         const char* valueText = nullptr) noexcept
        : QtngVarT<N>(defaultText, valueText), m_name(name)
    {
    }

    [[nodiscard]] const char* GetName() const noexcept { return m_name; }

protected:
    void Evaluate() override
    {
        if (!ReadEnvironmentText(m_name, this->m_value, N))
            CopyBoundedText(this->m_value, N, this->m_default);
    }

private:
    const char* m_name;
};
