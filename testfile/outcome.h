#pragma once

#include <QString>

#include <utility>

// What a load, a save, a run or a command came to: whether it went through,
// and the message for the user, if there is one (a failure's, or a warning
// that comes with a success). A default Outcome is a failure, so an answer
// nobody filled in never reads as success.
struct Outcome
{
    bool ok = false;
    QString message;

    static Outcome success(const QString &message = QString()) { return {true, message}; }
    static Outcome failure(const QString &message) { return {false, message}; }
};

// An Outcome with the value it produced beside it; the value means something
// only where ok says so, unless the function that returns it says otherwise.
template<typename T>
struct Result : Outcome
{
    T value{};

    static Result success(T value, const QString &message = QString())
    {
        Result result;
        result.ok = true;
        result.message = message;
        result.value = std::move(value);
        return result;
    }
    static Result failure(const QString &message, T value = T{})
    {
        Result result;
        result.message = message;
        result.value = std::move(value);
        return result;
    }
};
