/*
 * Reads a patch table in one pass and appends one finished record per patch to the caller's
 * vector. parseTable cuts each line into words, picks a branch by the first word and gathers the
 * patch in a Builder; module lines go through makeRecord, which asks the caller's lookup for names
 * and start values. A patch is closed only when the next "patch" line or the end of the text
 * comes, and finish then completes, wires and checks it. The first failure ends the parse, and
 * patches closed before it stay in the vector.
 */
#include "BankTable.h"

#include <cmath>
#include <map>
#include <sstream>

namespace bankgen
{
namespace
{
// Splits a line into words; a double-quoted part keeps its blanks and loses
// its quotes ("PRE 1"=0.6 is one word, PRE 1=0.6).
bool splitWords(const std::string& line, std::vector<std::string>& words, std::string& error)
{
    words.clear();
    std::string word;
    bool quoted = false, inWord = false;

    for (char c : line)
    {
        if (c == '"')
        {
            quoted = !quoted;
            // Set on the quote itself, so an empty pair of quotes still counts as a word.
            inWord = true;
        }
        else if (!quoted && (c == ' ' || c == '\t'))
        {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        }
        else
        {
            word += c;
            inWord = true;
        }
    }

    if (quoted)
    {
        error = "unmatched quote";
        return false;
    }

    if (inWord)
        words.push_back(word);
    return true;
}

bool parseValue(const std::string& text, float& value)
{
    std::istringstream in(text);
    in >> value;
    // The number must fill the whole text: "0.5" leaves the stream at its end, "0.5x" stops before
    // the x, and an empty text fails to read. The value may be overwritten even when this returns
    // false, so callers give up on it.
    return !in.fail() && in.eof() && std::isfinite(value) && value >= 0.0f && value <= 1.0f;
}

std::string namesOf(const ModuleParameters& parameters)
{
    std::string list;
    for (const auto& name : parameters.names)
        if (!name.empty())
            list += (list.empty() ? "" : ", ") + ("\"" + name + "\"");
    return list;
}

// One module record of the type with its start values and the given ones.
bool makeRecord(const std::vector<std::string>& words, const ModuleLookup& lookup, EffectRecord& record,
                std::string& error)
{
    if (words.size() < 2)
    {
        error = "a module type is missing";
        return false;
    }

    const auto& type = words[1];
    ModuleParameters parameters;
    if (!lookup(type, parameters, error))
    {
        error = type + ": " + error;
        return false;
    }

    std::vector<float> values(parameters.defaults);
    // Missing defaults become 0 and surplus ones are cut, so make() below can read exactly
    // numValues floats.
    values.resize((size_t)EffectRecord::numValues, 0.0f);

    for (size_t i = 2; i < words.size(); ++i)
    {
        // The last '=' splits the word, so a name may hold one itself: A=B=0.5 sets "A=B". An '='
        // in front is refused, which also keeps an empty name from matching an unnamed slot.
        const auto equals = words[i].rfind('=');
        if (equals == std::string::npos || equals == 0)
        {
            error = "\"" + words[i] + "\" is not PARAM=VALUE";
            return false;
        }

        const auto name = words[i].substr(0, equals);
        size_t index = 0;
        while (index < parameters.names.size() && parameters.names[index] != name)
            ++index;

        if (index == parameters.names.size() || index >= (size_t)EffectRecord::numValues)
        {
            error = type + " has no parameter \"" + name + "\"; it has " + namesOf(parameters);
            return false;
        }

        if (!parseValue(words[i].substr(equals + 1), values[index]))
        {
            error = "the value of \"" + name + "\" is not a number within 0..1";
            return false;
        }
    }

    record = EffectRecord::make(juce::String(type), values.data(), EffectRecord::numValues);
    return true;
}

// Wires the floor in series: input, items in order, output.
void wireInSeries(PatchRecord& patch)
{
    // Row 0 is the input and row e + 1 follows item e, so three items give four rows leading to 1,
    // 2, 3 and outputEntry.
    patch.rows.assign(patch.items.size() + 1, RoutingRow());
    for (size_t e = 0; e < patch.rows.size(); ++e)
        patch.rows[e].nextEntry[0] = e + 1 < patch.rows.size() ? (int)e + 1 : RoutingRow::outputEntry;
}

struct Builder
{
    PatchRecord patch;
    // Index into patch.items, -1 until a part is named; unlike a pointer it stays right when later
    // items make the vector grow.
    int ampModel = -1;
    std::map<std::string, bool> partsSeen;
};

bool finish(Builder& b, std::vector<PatchRecord>& patches, std::string& error)
{
    if (b.ampModel < 0)
    {
        // The floor always keeps one amp model.
        b.patch.items.push_back(FloorItem::makeAmpModel());
    }

    // Has to follow the amp model's insertion above, or the rows would be one short of the items.
    wireInSeries(b.patch);

    if (!b.patch.isConsistent())
    {
        error = "patch \"" + b.patch.name.toStdString() + "\" is not a patch the suite can hold";
        return false;
    }

    // Leaves b.patch moved from; parseTable replaces the whole Builder before it takes another
    // patch.
    patches.push_back(std::move(b.patch));
    return true;
}
} // namespace

bool parseTable(const std::string& text, const ModuleLookup& lookup, std::vector<PatchRecord>& patches,
                std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    bool open = false;
    Builder b;
    std::vector<std::string> words;

    const auto fail = [&](const std::string& reason)
    {
        // The message is built in full before it is assigned, so reason may refer to error itself,
        // as in the last call of parseTable.
        error = "line " + std::to_string(number) + ": " + reason;
        return false;
    };

    while (std::getline(lines, line))
    {
        ++number;
        std::string reason;
        if (!splitWords(line, words, reason))
            return fail(reason);

        if (words.empty() || words[0][0] == '#')
            continue;

        const auto& keyword = words[0];

        if (keyword == "patch")
        {
            // The patch before this line is closed here, so its failure carries the number of the
            // new "patch" line.
            if (open && !finish(b, patches, reason))
                return fail(reason);

            b = Builder();
            b.patch = PatchRecord::makeEmpty();
            b.patch.items.clear();
            // Taken from the raw line instead of the words, so blanks and quotes inside the name
            // survive; only the ends are trimmed.
            const auto name = line.substr(line.find("patch") + 5);
            const auto first = name.find_first_not_of(" \t");
            const auto last = name.find_last_not_of(" \t\r");
            b.patch.name = first == std::string::npos ? "" : juce::String(name.substr(first, last - first + 1));

            if (b.patch.name.isEmpty() || b.patch.name.length() > PatchRecord::nameLength)
                return fail("a patch name has 1 to 24 characters");

            open = true;
            continue;
        }

        if (!open)
            return fail("\"" + keyword + "\" before the first patch");

        if (keyword == "level")
        {
            if (words.size() != 2 || !parseValue(words[1], b.patch.patchLevel))
                return fail("the level is one number within 0..1");
        }
        else if (keyword == "fx")
        {
            EffectRecord record;
            if (!makeRecord(words, lookup, record, reason))
                return fail(reason);
            b.patch.items.push_back(FloorItem::makeEffect(record));
        }
        else if (keyword == "amp" || keyword == "cab" || keyword == "mic")
        {
            if (b.partsSeen[keyword])
                return fail("an amp model holds one " + keyword);
            b.partsSeen[keyword] = true;

            EffectRecord record;
            if (!makeRecord(words, lookup, record, reason))
                return fail(reason);

            if (b.ampModel < 0)
            {
                // The first part named fixes the model's place; later parts fill the same item,
                // even with effects in between.
                b.ampModel = (int)b.patch.items.size();
                b.patch.items.push_back(FloorItem::makeAmpModel());
            }

            auto& model = b.patch.items[(size_t)b.ampModel];
            (keyword == "amp" ? model.amplifier : keyword == "cab" ? model.cabinet : model.microphone) = record;
        }
        else
            return fail("unknown keyword \"" + keyword + "\"");
    }

    if (open && !finish(b, patches, error))
        return fail(error);

    return true;
}
} // namespace bankgen
