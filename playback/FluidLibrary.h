#pragma once
// FluidSynth, opened on first use instead of linked: its library brings some
// sixty others (sound servers, GLib, SDL, JACK), and the dynamic loader
// mapping them at start made a window with playback built in open slower
// than one without. Only the types and constants of <fluidsynth.h> are
// used at build time; the functions come from this table.
#include <fluidsynth.h>

#include <QString>

#include <memory>

// Every FluidSynth function the playback calls, once.
#define BEATSMITH_FLUID_FUNCTIONS(F)                                                                                   \
    F(new_fluid_settings)                                                                                              \
    F(delete_fluid_settings)                                                                                           \
    F(fluid_settings_setnum)                                                                                           \
    F(fluid_settings_setint)                                                                                           \
    F(fluid_settings_setstr)                                                                                           \
    F(fluid_settings_get_type)                                                                                         \
    F(fluid_settings_foreach_option)                                                                                   \
    F(new_fluid_synth)                                                                                                 \
    F(delete_fluid_synth)                                                                                              \
    F(fluid_synth_sfload)                                                                                              \
    F(fluid_synth_process)                                                                                             \
    F(fluid_synth_write_s16)                                                                                           \
    F(fluid_synth_write_float)                                                                                         \
    F(fluid_synth_all_notes_off)                                                                                       \
    F(fluid_synth_handle_midi_event)                                                                                   \
    F(new_fluid_audio_driver2)                                                                                         \
    F(delete_fluid_audio_driver)                                                                                       \
    F(new_fluid_player)                                                                                                \
    F(delete_fluid_player)                                                                                             \
    F(fluid_player_add_mem)                                                                                            \
    F(fluid_player_play)                                                                                               \
    F(fluid_player_stop)                                                                                               \
    F(fluid_player_seek)                                                                                               \
    F(fluid_player_set_loop)                                                                                           \
    F(fluid_player_get_status)                                                                                         \
    F(fluid_player_get_current_tick)                                                                                   \
    F(fluid_player_set_tick_callback)                                                                                  \
    F(fluid_player_set_playback_callback)                                                                              \
    F(fluid_midi_event_get_type)                                                                                       \
    F(fluid_midi_event_get_velocity)

struct FluidLibrary {
#define BEATSMITH_FLUID_MEMBER(name) decltype(&::name) name = nullptr;
    BEATSMITH_FLUID_FUNCTIONS(BEATSMITH_FLUID_MEMBER)
#undef BEATSMITH_FLUID_MEMBER

    // Opens the library (`fileName`, else the one built against) and finds
    // every function in it: the table, or nullptr with the message for the
    // user in `error`. The library stays loaded for the rest of the process
    // (its threads and GLib's state outlive any one user), so a second call
    // is cheap.
    static std::unique_ptr<const FluidLibrary> open(QString& error, const char* fileName = nullptr);
};
