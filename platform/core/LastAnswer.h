#pragma once

#include <mutex>
#include <optional>
#include <utility>

namespace platform {

// The answer of a costly function to the last question asked of it, kept to
// answer the same question again at once: callers that ask one question
// many times in a row (the document of one item after another) pay once.
// Any thread may ask.
//
// Made with make(), a memo is never destroyed, so that objects destroyed at
// the end of the process may still ask.
template <class Question, class Answer>
class LastAnswer {
public:
    static LastAnswer& make() { return *new LastAnswer; }

    template <class Work>
    Answer operator()(const Question& question, const Work& work)
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_last && m_last->first == question)
                return m_last->second;
        }
        Answer answer = work(question);
        std::lock_guard lock(m_mutex);
        m_last.emplace(question, answer);
        return answer;
    }

private:
    LastAnswer() = default;

    std::mutex m_mutex;
    std::optional<std::pair<Question, Answer>> m_last;
};

} // namespace platform
