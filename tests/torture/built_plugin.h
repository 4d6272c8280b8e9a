// Instances of the built plug-in, loaded from its library file as a host loads it, every one of
// them answered by the checking host. Each test starts with a fresh instance and a clean record
// of the host, closes the instance at its end, and fails if the host saw any defect on the way.
#pragma once

#include "host/loaded_plugin.h"
#include "torture/checking_host.h"
#include "torture/effect_driver.h"
#include "torture/host_checks.h"
#include "torture/hostile_input.h"

#include <gtest/gtest.h>

namespace torture {

inline EffectDriver openBuiltPlugin() {
    return EffectDriver(vorbel::test::builtLibrary().entry()(&checkingHost));
}

class BuiltPlugin : public ::testing::Test {
protected:
    void SetUp() override {
        resetHostRecord();
        ASSERT_NE(effect.effect(), nullptr);
    }

    void TearDown() override {
        if (effect.effect() != nullptr) {
            EXPECT_EQ(effect.close(), 1);
        }
        EXPECT_EQ(hostDefect(), "");
    }

    EffectDriver effect = openBuiltPlugin();
    Random random{20031117};
};

} // namespace torture
