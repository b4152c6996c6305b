#pragma once

#include "module/K_ModuleFrame.h"

// What a row of a family's parameter table tells the properties request.
struct RowOffer
{
    ParamProps props;
    int positions; // selectors
    float step;    // float-step parameters
};

namespace kpm
{
// The texts a row without its own text shows, cut to 8 characters with a
// terminator at position 8.
void tableCopyText(char* text, const char* source);
void tableNumberText(float value, char* text); // float2string of the value
void tableSwitchText(float value, char* text); // "on" at exactly 1.0, else "off"
void tableKnobText(float value, char* text);   // value x 10
} // namespace kpm

// The text and properties requests of a family frame whose parameters come
// from a table of `Row`s, so every family answers them alike. A row has
// `text` (its value's text, or null) and `textOf` (the engine's text where it
// differs from `text`, or null), and the family gives `rowOffer(const Row&)`
// beside its row type. A row without a text shows "on"/"off" when it is a
// switch and its value x 10 otherwise.
template <class Row> class K_TableFrame : public K_ModuleFrame
{
public:
    K_TableFrame(audioMasterCallback audioMaster, const ModuleInfo& info, const Row* tableRows)
        : K_ModuleFrame(audioMaster, info)
        , rows(tableRows)
    {
    }

    void getParameterDisplay(VstInt32 index, char* text) override
    {
        if (!hasParam(index))
        {
            *text = 0;
            return;
        }
        writeText(index, values[index], false, text);
    }

    // The engine may ask for the text of any value: it is shown as stored.
    void getParameterDisplayOf(int index, float value, char* text) override
    {
        if (!hasParam(index))
        {
            *text = 0;
            return;
        }
        writeText(index, kpm::storedParameter(value), true, text);
    }

    bool getParameterProperties(VstInt32 index, VstParameterProperties* p) override
    {
        if (p == nullptr || !hasParam(index))
            return false;
        const RowOffer offer = rowOffer(rows[index]);
        return fillMarkedProperties(index, p, offer.props, offer.positions, offer.step);
    }

protected:
    // Texts that depend on the module's state (units, the rate); false
    // leaves the text to the table.
    virtual bool stateText(int index, float value, char* text)
    {
        (void)index, (void)value, (void)text;
        return false;
    }

private:
    void writeText(int index, float value, bool engineText, char* text)
    {
        if (stateText(index, value, text))
            return;
        const Row& row = rows[index];
        if (engineText && row.textOf != nullptr)
            row.textOf(value, text);
        else if (row.text != nullptr)
            row.text(value, text);
        else if (rowOffer(row).props == ParamProps::Switch)
            kpm::tableSwitchText(value, text);
        else
            kpm::tableKnobText(value, text);
    }

    const Row* rows;
};
