/*
 * Checks that the audio backend records played events only while recording is on, and then keeps a
 * bounded list from which the oldest entries drop out first.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/SoundSource.h"
#include "tests/support/TestWorld.h"

namespace cs {
namespace {

TEST(AudioRecording, NothingIsKeptUnlessAskedAndThenOnlyTheLatest) {
    test::TestWorld world;
    world.boot();
    auto source = world.object("Speaker")->addComponent<SoundSource>();
    AudioBackend& audio = AudioBackend::current();
    audio.stopRecording();

    for (int i = 0; i < 10000; ++i) source->play();
    EXPECT_TRUE(audio.events().empty()) << "a long run keeps no record";

    // Five volume changes go into room for three, so 0.1 and 0.2 are pushed out and 0.3 becomes
    // the front.
    audio.startRecording(3);
    for (float v : {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}) source->setVolume(v);
    ASSERT_EQ(audio.events().size(), 3u);
    EXPECT_EQ(audio.events().front().value, 0.3f);
    EXPECT_EQ(audio.events().back().value, 0.5f);
    EXPECT_EQ(audio.events().back().object, "Speaker");

    audio.stopRecording();
    EXPECT_TRUE(audio.events().empty());
}

}  // namespace
}  // namespace cs
