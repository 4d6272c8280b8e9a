// The parameters of a plug-in instance as a host's generic editor sees them.
#pragma once

#include <string>

namespace vorbel::render {

class ParameterAccess {
public:
    virtual ~ParameterAccess() = default;
    virtual int parameterCount() const = 0;
    virtual std::string parameterName(int index) const = 0;
    virtual std::string parameterDisplay(int index) const = 0;
    virtual std::string parameterLabel(int index) const = 0;
    virtual float parameterValue(int index) const = 0;
    virtual void setParameterValue(int index, float value) = 0;
};

} // namespace vorbel::render
