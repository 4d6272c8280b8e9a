// The controller: the parameters as the table describes them, their texts and plain values, the
// values the host knows, the MIDI-controller assignment and the program list.
#include "parameters/decimal_separator.h"
#include "parameters/parameter_mapping.h"
#include "parameters/written_value.h"
#include "vst3/vst3_effect.h"
#include "vst3_interfaces/text_utf16.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace vst3_binding {

namespace {

// Read once when the module's statics are initialised, so a later change of the user's setting
// does not reach the texts.
const char kUserDecimalSeparator = decimalSeparator();
// Highest program index, and also the divisor that spreads the programs over 0..1.
constexpr int32 kLastProgram = EffectCore::kProgramCount - 1;

// VST 3 counts the steps between values, not the values: a stepped row from 1 to 8 gives 7, a
// choice of four gives 3, a toggle 1. 0 stands for a continuous parameter.
int32 stepCountOf(const ParameterDescription& row) {
    switch (row.mapping) {
    case Mapping::stepped:
        return static_cast<int32>(std::lround(row.upper - row.lower));
    case Mapping::choice:
        return static_cast<int32>(row.choices.size()) - 1;
    case Mapping::toggle:
        return 1;
    default:
        return 0;
    }
}

ParamValue limited(ParamValue value) {
    // The finite test comes first because clamp would let a NaN through. Either infinity becomes 0
    // as well, so positive infinity does not end up at 1.
    return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
}

} // namespace

const Vst3Effect::Slot* Vst3Effect::slotOf(ParamID id) const {
    // Only the first parameterCount_ entries are filled; searching further would compare against
    // unused slots.
    const auto end = slots_.begin() + parameterCount_;
    const auto found =
        std::find_if(slots_.begin(), end, [id](const Slot& slot) { return slot.id == id; });
    return found == end ? nullptr : &*found;
}

// Tells whether the host or a MIDI controller may set the row. The bounds test has to come first,
// as the other two index the table.
bool Vst3Effect::settableRow(int32_t row) const {
    const ParameterTableView table = audio_.table();
    return table.contains(row) && !table[row].has(kOpensDevice) && !table[row].has(kOutputOnly);
}

// Rounds to the nearest program, halves upwards: with 16 programs, 0.5 * 15 = 7.5 gives program 8.
// Limiting the value first keeps the result a valid program index whatever the host passes.
int32_t Vst3Effect::programOf(ParamValue value) const {
    return static_cast<int32_t>(std::lround(limited(value) * kLastProgram));
}

// Makes the host's view equal to the effect's state. It sends no notification; it is for moments
// when the state was set as a whole, such as a start or a load.
void Vst3Effect::rememberHostValues() {
    for (int32_t i = 0; i < parameterCount_; ++i) {
        const Slot& slot = slots_[static_cast<size_t>(i)];
        if (slot.row >= 0) {
            hostValues_[static_cast<size_t>(slot.row)] = audio_.storedValue(slot.row);
        }
    }
    hostProgram_ = audio_.currentProgram();
}

tresult PLUGIN_API Vst3Effect::getParameterInfo(int32 index, ParameterInfo& info) {
    if (index < 0 || index >= parameterCount_) {
        return kInvalidArgument;
    }
    // The index is a position among the slots, while the id reported is the slot's own; the two
    // differ as soon as a row has been skipped.
    const Slot& slot = slots_[static_cast<size_t>(index)];
    info = ParameterInfo{};
    info.id = slot.id;
    info.unitId = kRootUnitId;
    if (slot.id == kProgramParameter) {
        vst3_text::widen("Program", info.title);
        vst3_text::widen("Program", info.shortTitle);
        info.stepCount = kLastProgram;
        info.flags =
            ParameterInfo::kIsProgramChange | ParameterInfo::kIsList | ParameterInfo::kCanAutomate;
        return kResultOk;
    }
    // This parameter exists so that getMidiControllerAssignment has something to map controller
    // 123 to. It is hidden and cannot be automated.
    if (slot.id == kController123Parameter) {
        vst3_text::widen("MIDI controller 123", info.title);
        vst3_text::widen("CC 123", info.shortTitle);
        info.stepCount = 0;
        info.flags = ParameterInfo::kIsHidden;
        return kResultOk;
    }
    const ParameterDescription& row = audio_.table()[slot.row];
    vst3_text::widen(row.name, info.title);
    vst3_text::widen(row.symbol, info.shortTitle);
    vst3_text::widen(row.label, info.units);
    info.stepCount = stepCountOf(row);
    info.defaultNormalizedValue = row.hostDefault;
    // The output value is written by the effect alone, so it is neither automatable nor a list or
    // bypass.
    if (row.has(kOutputOnly)) {
        info.flags = ParameterInfo::kIsReadOnly;
    } else {
        info.flags = ParameterInfo::kCanAutomate;
        if (row.mapping == Mapping::choice) {
            info.flags |= ParameterInfo::kIsList;
        }
        if (slot.row == device_.identity.bypassIndex) {
            info.flags |= ParameterInfo::kIsBypass;
        }
    }
    return kResultOk;
}

tresult PLUGIN_API Vst3Effect::getParamStringByValue(ParamID id, ParamValue value, String128 text) {
    const Slot* slot = slotOf(id);
    if (slot == nullptr || text == nullptr) {
        return kInvalidArgument;
    }
    if (id == kProgramParameter) {
        // The name belongs to the program the value denotes, which need not be the selected one.
        vst3_text::widen(audio_.program(programOf(value)).name, text);
        return kResultOk;
    }
    if (id == kController123Parameter) {
        vst3_text::widen("", text);
        return kResultOk;
    }
    // The probe holds the host's values and then this one, so that a text that depends on
    // another parameter reads as it would in effect.
    char shown[kNameTextLimit + 1] = {};
    {
        // The probe is shared, so filling it and reading the text have to be one step; a second
        // caller in between would mix its values into this text.
        const std::lock_guard<std::mutex> lock(probeLock_);
        for (int32_t i = 0; i < storedRowCount_; ++i) {
            const int32_t row = storedRows_[static_cast<size_t>(i)];
            probe_.setParameter(row, static_cast<float>(hostValues_[static_cast<size_t>(row)]));
        }
        // Comes after the loop, which has just set the same row to the host's current value if it
        // is a stored one.
        probe_.setParameter(slot->row, static_cast<float>(limited(value)));
        probe_.parameterText(slot->row, kUserDecimalSeparator, shown);
    }
    vst3_text::widen(shown, text);
    return kResultOk;
}

tresult PLUGIN_API Vst3Effect::getParamValueByString(ParamID id, TChar* text, ParamValue& value) {
    const Slot* slot = slotOf(id);
    if (slot == nullptr || text == nullptr) {
        return kInvalidArgument;
    }
    const std::string written = vst3_text::narrow(text);
    if (id == kProgramParameter) {
        for (int32_t p = 0; p < EffectCore::kProgramCount; ++p) {
            // Names must match exactly, and where programs share a name the lowest index wins. On
            // failure the value is left untouched.
            if (written == audio_.program(p).name) {
                // The inverse of programOf: with 16 programs, program 3 becomes 3 / 15 = 0.2, and
                // 0.2 * 15 rounds back to 3.
                value = static_cast<double>(p) / kLastProgram;
                return kResultOk;
            }
        }
        return kResultFalse;
    }
    // Controller 123 has no table row to read a text by.
    if (slot->row < 0) {
        return kResultFalse;
    }
    const WrittenValue read = readShownValue(audio_.table()[slot->row], written, sampleRate_);
    if (!read.error.empty()) {
        return kResultFalse;
    }
    value = read.hostValue;
    return kResultOk;
}

ParamValue PLUGIN_API Vst3Effect::normalizedParamToPlain(ParamID id, ParamValue value) {
    const Slot* slot = slotOf(id);
    if (slot == nullptr || slot->row < 0) {
        // A program's plain value is its index. Controller 123 and unknown ids have no mapping and
        // return the limited value itself.
        return id == kProgramParameter ? programOf(value) : limited(value);
    }
    return plainValue(audio_.table()[slot->row], static_cast<float>(limited(value)), sampleRate_);
}

ParamValue PLUGIN_API Vst3Effect::plainParamToNormalized(ParamID id, ParamValue plain) {
    const Slot* slot = slotOf(id);
    if (slot == nullptr || slot->row < 0) {
        // An index past the last program is held at 1: with 16 programs, 20 / 15 is limited to
        // 1.0.
        return id == kProgramParameter ? limited(plain / kLastProgram) : limited(plain);
    }
    return hostValue(audio_.table()[slot->row], plain, sampleRate_);
}

// Answers from the values the host knows, not from audio_, so a value just set by the host reads
// back at once, even before process has delivered it to the effect.
ParamValue PLUGIN_API Vst3Effect::getParamNormalized(ParamID id) {
    const Slot* slot = slotOf(id);
    if (slot == nullptr || id == kController123Parameter) {
        return 0.0;
    }
    if (id == kProgramParameter) {
        return static_cast<double>(hostProgram_) / kLastProgram;
    }
    return hostValues_[static_cast<size_t>(slot->row)];
}

tresult PLUGIN_API Vst3Effect::setParamNormalized(ParamID id, ParamValue value) {
    const Slot* slot = slotOf(id);
    if (slot == nullptr) {
        return kInvalidArgument;
    }
    if (id == kProgramParameter) {
        // The host shows the program's values from now on; the effect takes the program with the
        // change the host sends to process.
        const int32_t program = programOf(value);
        hostProgram_ = program;
        for (int32_t i = 0; i < storedRowCount_; ++i) {
            const int32_t row = storedRows_[static_cast<size_t>(i)];
            hostValues_[static_cast<size_t>(row)] =
                audio_.program(program).values[static_cast<size_t>(row)];
        }
        return kResultOk;
    }
    // Only the host's view changes here; the effect receives the value through applyChanges.
    // Controller 123 is accepted without storing anything.
    if (slot->row >= 0) {
        hostValues_[static_cast<size_t>(slot->row)] = limited(value);
    }
    return kResultOk;
}

tresult PLUGIN_API Vst3Effect::setComponentHandler(IComponentHandler* handler) {
    // The new handler is referenced before the old one is released, so setting the same handler
    // again cannot drop its last reference. A null handler just clears the old one.
    if (handler != nullptr) {
        handler->addRef();
    }
    if (handler_ != nullptr) {
        handler_->release();
    }
    handler_ = handler;
    return kResultOk;
}

tresult PLUGIN_API Vst3Effect::getMidiControllerAssignment(int32 busIndex, int16 channel,
                                                           CtrlNumber controller, ParamID& id) {
    // The channel is only checked for range; every channel gets the same assignments.
    if (busIndex != 0 || channel < 0 || channel >= kMidiChannelCount) {
        return kResultFalse;
    }
    // Tested ahead of the table, so that a row numbered 123 cannot take over the all-notes-off
    // message.
    if (controller == kAllNotesOffController) {
        id = kController123Parameter;
        return kResultTrue;
    }
    // A controller sets the parameter of its number, as in the VST 2.x build.
    if (controller >= 0 && settableRow(controller)) {
        id = static_cast<ParamID>(controller);
        return kResultTrue;
    }
    return kResultFalse;
}

tresult PLUGIN_API Vst3Effect::getUnitInfo(int32 index, UnitInfo& info) {
    if (index != 0) {
        return kInvalidArgument;
    }
    info.id = kRootUnitId;
    info.parentUnitId = kNoParentUnitId;
    vst3_text::widen(device_.identity.name, info.name);
    // Ties the program list to the root unit, the only unit there is, which is also where
    // getParameterInfo places each parameter.
    info.programListId = kProgramList;
    return kResultOk;
}

tresult PLUGIN_API Vst3Effect::getProgramListInfo(int32 index, ProgramListInfo& info) {
    if (index != 0) {
        return kInvalidArgument;
    }
    info.id = kProgramList;
    vst3_text::widen("Programs", info.name);
    info.programCount = EffectCore::kProgramCount;
    return kResultOk;
}

tresult PLUGIN_API Vst3Effect::getProgramName(ProgramListID list, int32 program, String128 name) {
    if (list != kProgramList || program < 0 || program > kLastProgram) {
        return kInvalidArgument;
    }
    vst3_text::widen(audio_.program(program).name, name);
    return kResultOk;
}

tresult PLUGIN_API Vst3Effect::selectUnit(UnitID unit) {
    return unit == kRootUnitId ? kResultOk : kInvalidArgument;
}

tresult PLUGIN_API Vst3Effect::getUnitByBus(MediaType, BusDirection, int32, int32, UnitID& unit) {
    unit = kRootUnitId;
    return kResultOk;
}

} // namespace vst3_binding
