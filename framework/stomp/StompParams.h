#pragma once

#include "module/K_TableFrame.h"

#include <cstddef>

// How a stompbox parameter is offered to the engine: its properties record
// and its default text follow from the kind.
enum class StompKind
{
    Switch,   // "on" only at exactly 1.0
    Knob,     // shown as value x 10
    Selector, // one text per value range
};

using StompText = void (*)(float value, char* text);

// One row of a stompbox module's parameter table.
struct StompParam
{
    const char* name;
    const char* label;
    StompKind kind;
    float defaultValue;
    // Selectors: the number of positions.
    int positions = 0;
    // Text of a value where the kind's rule does not give it (selectors,
    // knobs shown in a unit).
    StompText text = nullptr;
    // The engine's text of a given value, where it differs from `text`.
    StompText textOf = nullptr;
};

// Knobs and selectors step by 0.01 in their properties record.
constexpr RowOffer rowOffer(const StompParam& row)
{
    return RowOffer{row.kind == StompKind::Switch     ? ParamProps::Switch
                    : row.kind == StompKind::Selector ? ParamProps::Selector
                                                      : ParamProps::Float,
                    row.positions, 0.01f};
}

// A module's identity and its parameter table, in the form the module frame
// and the stompbox frame read.
struct StompInfo
{
    ModuleInfo module;
    const StompParam* params;
};

// Builds the frame's ParamSpec rows from a StompParam table at compile time.
template <std::size_t N> struct StompParamTable
{
    static_assert(N <= static_cast<std::size_t>(ParamCount::kMax), "a module has at most 32 parameters");
    constexpr explicit StompParamTable(const StompParam (&rows)[N])
        : params(rows)
        , specs{}
    {
        for (std::size_t i = 0; i < N; ++i)
            specs[i] = ParamSpec{rows[i].name, rows[i].label, rows[i].defaultValue, nullptr};
    }

    const StompParam* params;
    ParamSpec specs[N];
};

// The identity of a stompbox module with `channels` inputs and outputs and
// 16 programs. The table must outlive the module (a namespace constant).
template <std::size_t N>
constexpr StompInfo makeStompInfo(const char* name, VstInt32 uniqueId, const StompParamTable<N>& table,
                                  int channels = 1)
{
    return StompInfo{ModuleInfo{name, uniqueId, channels, channels, 16, table.specs, static_cast<int>(N)},
                     table.params};
}

// The switch every stompbox has at index 0.
constexpr StompParam stompOnOff() { return StompParam{"On/Off", "", StompKind::Switch, 1.0f}; }

// The texts of the kinds; every text is cut to 8 characters.
void stompSwitchText(float value, char* text);
void stompKnobText(float value, char* text);
// Copies a text, cut to 8 characters and terminated at position 8.
void stompCopyText(char* text, const char* source);
// float2string of a value, cut to 8 characters.
void stompNumberText(float value, char* text);
