#include "support/CommandModel.h"

#include "support/Frame.h"

namespace wire {

namespace {

// A position beyond the end matches no character.
bool CharIs(std::string_view text, std::size_t at, char c)
{
    return at < text.size() && text[at] == c;
}

int LevelOf(int sensor, const SensorLevels& levels)
{
    switch (sensor) {
    case 1:
        return levels.shake;
    case 2:
        return levels.stroke;
    default:
        return levels.press;
    }
}

// The sensor query "SA_" + sensor characters + three trailing characters that name no sensor.
void AnswerSensorQuery(std::string_view text, const SensorLevels& levels, Answer& answer)
{
    std::string_view sensors;
    if (text.size() > 6)
        sensors = text.substr(3, text.size() - 6);
    std::string reply = "SA_";
    for (char c : sensors) {
        // Each character read by itself as a decimal number: only the digits 1, 2 and 3 name a sensor.
        int sensor = (c >= '0' && c <= '9') ? c - '0' : 0;
        if (sensor < 1 || sensor > 3) {
            answer.frames.push_back(Frame("ERR"));
            return;
        }
        reply += std::to_string(sensor) + std::to_string(LevelOf(sensor, levels));
    }
    answer.frames.push_back(Frame("OK"));
    answer.frames.push_back(Frame(reply));
}

} // namespace

std::string Answer::Bytes() const
{
    std::string all = echo;
    for (auto& f : frames)
        all += f;
    return all;
}

std::string_view CommandText(std::string_view read)
{
    auto nul = read.find('\0');
    return nul == std::string_view::npos ? read : read.substr(0, nul);
}

Answer ExpectedAnswer(std::string_view read, const SensorLevels& levels)
{
    std::string_view text = CommandText(read);
    Answer answer;
    auto echoed = [&] { answer.echo = std::string(text); };

    if (text.starts_with("WAY")) {
        echoed();
        answer.frames.push_back(Frame("ID_KTQ3 01.00"));
    } else if (text.starts_with("RW")) {
        echoed();
        answer.frames.push_back(Frame("ERR"));
    } else if (CharIs(text, 0, 'C') && CharIs(text, 2, '_')) {
        echoed();
        bool refused = CharIs(text, 1, 'F') || CharIs(text, 1, 'P') || CharIs(text, 1, 'S');
        answer.frames.push_back(Frame(refused ? "ERR" : "OK"));
    } else if (CharIs(text, 0, 'S') && CharIs(text, 2, '_')) {
        if (CharIs(text, 1, 'X')) {
            echoed();
            answer.frames.push_back(Frame("OK"));
        } else if (CharIs(text, 1, 'E') || CharIs(text, 1, 'A')) {
            if (text.size() == 3) {
                answer.frames.push_back(Frame("ERR"));
            } else if (text[1] == 'E') {
                echoed();
                answer.opensBox = true;
            } else {
                echoed();
                AnswerSensorQuery(text, levels, answer);
            }
        }
        // Any other second letter: no trace at all.
    } else {
        answer.frames.push_back(Frame("ERR"));
    }
    return answer;
}

} // namespace wire
