// The built bundle's data as an LV2 host reads it, through lilv: each plug-in's ports carry the
// table's names, ranges, defaults and positions, and its presets the panel's.
#include "editor/Presets.h"
#include "lv2/Ports.h"
#include "support/Lv2Plugin.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/port-groups/port-groups.h>
#include <lv2/port-props/port-props.h>
#include <lv2/presets/presets.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>

namespace {

// Reads the built bundle through one lilv world and compares what lilv finds with the constants
// the plug-in is compiled from: the layout, the parameter table and the panel's presets. The world
// is loaded once for the suite and shared by its tests, while each test looks up the plug-in of
// its own layout by URI. The tests take ports by index, designation or symbol, and turn an index
// into a parameter id by subtracting lv2port::firstParam. Nodes and collections that lilv hands
// over as new are freed by the test, but the plug-in and port pointers belong to the world and
// must not be freed or outlive it.
class Lv2Turtle : public testing::TestWithParam<const lv2port::Layout*>
{
protected:
    static void SetUpTestSuite()
    {
        world = lilv_world_new();
        // The slash makes the URI name a directory, which is how lilv expects a bundle; relative
        // file names in its manifest resolve against it.
        LilvNode* bundle = lilv_new_file_uri(world, nullptr, KALMORO_LV2_BUNDLE "/");
        lilv_world_load_bundle(world, bundle);
        lilv_node_free(bundle);
    }
    static void TearDownTestSuite() { lilv_world_free(world); }

    // A plug-in lilv does not find stops the test here: after a fatal failure in SetUp, gtest does
    // not run the test body, so the bodies use the pointer without checking it again.
    void SetUp() override
    {
        LilvNode* uri = node(GetParam()->uri);
        plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
        lilv_node_free(uri);
        ASSERT_NE(plugin, nullptr) << GetParam()->uri;
    }

    // The caller owns the node and frees it, before the world goes.
    static LilvNode* node(const char* uri) { return lilv_new_uri(world, uri); }

    bool hasProperty(const LilvPort* port, const char* property)
    {
        LilvNode* p = node(property);
        const bool has = lilv_port_has_property(plugin, port, p);
        lilv_node_free(p);
        return has;
    }

    // Static because SetUpTestSuite, which fills it, runs without a fixture object.
    static LilvWorld* world;
    const LilvPlugin* plugin = nullptr;
    testhost::UridMap urids; // what lilv needs to read a preset
};
LilvWorld* Lv2Turtle::world = nullptr;

TEST_P(Lv2Turtle, portsCarryTheTablesNamesRangesDefaultsAndPositions)
{
    const lv2port::Layout& layout = *GetParam();
    // Checked first, as the loops below take ports by index and rely on the bundle having as many
    // as the layout.
    ASSERT_EQ(lilv_plugin_get_num_ports(plugin), lv2port::portCount(layout));
    LilvNodes* required = lilv_plugin_get_required_features(plugin);
    // With nothing required, a host that offers no features at all can still load the plug-in.
    EXPECT_EQ(lilv_nodes_size(required), 0u);
    lilv_nodes_free(required);
    EXPECT_FALSE(lilv_plugin_has_latency(plugin));

    for (std::uint32_t id = 0; id < paramCount; ++id)
    {
        const ParamSpec& s = Mini::specs[id];
        SCOPED_TRACE(s.name);
        // Parameter ports stand in the table's order, so id and port index differ only by
        // firstParam.
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, lv2port::firstParam + id);
        ASSERT_NE(port, nullptr);
        LilvNode *def = nullptr, *min = nullptr, *max = nullptr;
        // lilv makes a new node for each limit the port states and leaves null for one it does
        // not, hence the check before reading and the three frees further down.
        lilv_port_get_range(plugin, port, &def, &min, &max);
        ASSERT_TRUE(def && min && max);
        // Compared exactly: the decimal written in the Turtle has to parse to the very float that
        // plain() computes.
        EXPECT_EQ(lilv_node_as_float(def), lv2port::plain(id, s.defaultValue));
        // This port is the inverse of the table's entry (enabled 1 is bypass 0), so its range is
        // checked as a plain toggle, and its name is not compared with the table's.
        if (id == Mini::Bypass)
        {
            EXPECT_EQ(lilv_node_as_float(min), 0.0f);
            EXPECT_EQ(lilv_node_as_float(max), 1.0f);
            EXPECT_TRUE(hasProperty(port, LV2_CORE__toggled));
            LilvNode* input = node(LV2_CORE__InputPort);
            LilvNode* enabled = node(LV2_CORE__enabled);
            // Hosts find the enabled port by its designation, not by its name or index. Comparing
            // pointers is enough, since lilv returns the plug-in's own port object both times.
            EXPECT_EQ(lilv_plugin_get_port_by_designation(plugin, input, enabled), port);
            lilv_node_free(enabled);
            lilv_node_free(input);
        }
        else
        {
            LilvNode* name = lilv_port_get_name(plugin, port);
            EXPECT_STREQ(lilv_node_as_string(name), s.name);
            lilv_node_free(name);
            EXPECT_EQ(lilv_node_as_float(min), static_cast<float>(s.minValue));
            EXPECT_EQ(lilv_node_as_float(max), static_cast<float>(s.maxValue));
        }
        // Comparing two booleans checks both directions: the property must be there for a
        // logarithmic curve and absent for any other. The same holds for the enumeration below.
        EXPECT_EQ(hasProperty(port, LV2_PORT_PROPS__logarithmic), s.curve.kind == Curve::Logarithmic);
        EXPECT_EQ(hasProperty(port, LV2_CORE__enumeration), s.curve.kind == Curve::Stepped && id != Mini::Bypass);
        lilv_node_free(def);
        lilv_node_free(min);
        lilv_node_free(max);

        if (s.curve.kind != Curve::Stepped || id == Mini::Bypass)
            continue;
        // Keyed by value, so two scale points with the same value collapse into one entry and the
        // size check below fails.
        std::map<float, std::string> points;
        LilvScalePoints* scale = lilv_port_get_scale_points(plugin, port);
        LILV_FOREACH(scale_points, i, scale)
        {
            const LilvScalePoint* p = lilv_scale_points_get(scale, i);
            // The map copies the label, so it stays valid after the scale points are freed.
            points[lilv_node_as_float(lilv_scale_point_get_value(p))] =
                lilv_node_as_string(lilv_scale_point_get_label(p));
        }
        lilv_scale_points_free(scale);
        // Steps counts the intervals, not the positions: 2 steps give the positions 0, 1 and 2, so
        // three points.
        ASSERT_EQ(points.size(), static_cast<std::size_t>(s.steps + 1));
        for (int position = 0; position <= s.steps; ++position)
            EXPECT_EQ(points[static_cast<float>(position)], s.positions[position]);
    }
}

// What hosts show and pair beside the ports, and what lv2lint asks of a released plug-in: a
// description, a comment on every port (a parameter's from the table, which Ardour shows as the
// control's tooltip), a release's version, the stereo audio in port groups, and no deprecated
// ui:resize among the UI's features.
TEST_P(Lv2Turtle, describesThePlugInAndItsPortsAsHostsShowThem)
{
    const lv2port::Layout& layout = *GetParam();
    const bool stereo = layout.channels == 2;
    LilvNode* comment = node(LILV_NS_RDFS "comment");
    // Returns a new node, or null when the subject lacks the property; the caller frees it.
    const auto value = [&](const LilvNode* subject, const char* property) {
        LilvNode* p = node(property);
        LilvNode* v = lilv_world_get(world, subject, p, nullptr);
        lilv_node_free(p);
        return v;
    };
    const LilvNode* uri = lilv_plugin_get_uri(plugin);
    LilvNode* name = lilv_plugin_get_name(plugin);
    EXPECT_STREQ(lilv_node_as_string(name), layout.name);
    lilv_node_free(name);
    LilvNode* description = lilv_world_get(world, uri, comment, nullptr);
    ASSERT_NE(description, nullptr);
    EXPECT_GT(std::string(lilv_node_as_string(description)).size(), 10u);
    lilv_node_free(description);

    // Even numbers are a release; a minor version of 0 reads as unstable.
    LilvNode* minor = value(uri, LV2_CORE__minorVersion);
    LilvNode* micro = value(uri, LV2_CORE__microVersion);
    // Both must be present and integers before they are read as such, or the parity checks would
    // say nothing about the version.
    ASSERT_TRUE(minor && micro && lilv_node_is_int(minor) && lilv_node_is_int(micro));
    EXPECT_GT(lilv_node_as_int(minor), 0);
    EXPECT_EQ(lilv_node_as_int(minor) % 2, 0);
    EXPECT_EQ(lilv_node_as_int(micro) % 2, 0);
    lilv_node_free(minor);
    lilv_node_free(micro);

    for (std::uint32_t index = 0; index < lv2port::portCount(layout); ++index)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, index);
        SCOPED_TRACE(lilv_node_as_string(lilv_port_get_symbol(plugin, port)));
        LilvNodes* comments = lilv_port_get_value(plugin, port, comment);
        // Exactly one: a second comment on the port, for instance a translation, would fail here
        // too.
        ASSERT_EQ(lilv_nodes_size(comments), 1u);
        const std::string text = lilv_node_as_string(lilv_nodes_get_first(comments));
        lilv_nodes_free(comments);
        EXPECT_FALSE(text.empty());
        if (index < paramCount && index != Mini::Bypass)
        {
            EXPECT_EQ(text, Mini::specs[index - lv2port::firstParam].meaning);
        }
    }

    LilvNode* mainInput = value(uri, LV2_PORT_GROUPS__mainInput);
    LilvNode* mainOutput = value(uri, LV2_PORT_GROUPS__mainOutput);
    // The mono layout must have no groups at all, so for it both nodes are expected to be null;
    // freeing null at the end does nothing.
    EXPECT_EQ(mainInput != nullptr, stereo);
    EXPECT_EQ(mainOutput != nullptr, stereo);
    if (stereo)
    {
        ASSERT_TRUE(mainInput && mainOutput);
        LilvNode* stereoGroup = node(LV2_PORT_GROUPS__StereoGroup);
        LilvNode* type = node(LILV_NS_RDF "type");
        EXPECT_TRUE(lilv_world_ask(world, mainInput, type, stereoGroup));
        EXPECT_TRUE(lilv_world_ask(world, mainOutput, type, stereoGroup));
        lilv_node_free(type);
        lilv_node_free(stereoGroup);
        LilvNode* groupProperty = node(LV2_PORT_GROUPS__group);
        LilvNode* designation = node(LV2_CORE__designation);
        // Indexed by channel: 0 is left and 1 is right, for the input as for the output.
        const char* const sides[] = {LV2_PORT_GROUPS__left, LV2_PORT_GROUPS__right};
        for (int c = 0; c < 2; ++c)
            for (const auto& [index, group] : {std::pair{lv2port::audioIn(layout, c), mainInput},
                                               std::pair{lv2port::audioOut(layout, c), mainOutput}})
            {
                SCOPED_TRACE(index);
                const LilvPort* port = lilv_plugin_get_port_by_index(plugin, index);
                LilvNodes* in = lilv_port_get_value(plugin, port, groupProperty);
                LilvNodes* as = lilv_port_get_value(plugin, port, designation);
                ASSERT_TRUE(in && as);
                EXPECT_TRUE(lilv_node_equals(lilv_nodes_get_first(in), group));
                EXPECT_STREQ(lilv_node_as_uri(lilv_nodes_get_first(as)), sides[c]);
                lilv_nodes_free(in);
                lilv_nodes_free(as);
            }
        lilv_node_free(designation);
        lilv_node_free(groupProperty);
    }
    lilv_node_free(mainInput);
    lilv_node_free(mainOutput);

    LilvNode* ui = node(layout.uiUri);
    LilvNode* optional = node(LV2_CORE__optionalFeature);
    LilvNode* resize = node(LV2_UI__resize);
    LilvNode* touch = node(LV2_UI__touch);
    EXPECT_TRUE(lilv_world_ask(world, ui, optional, touch));
    EXPECT_FALSE(lilv_world_ask(world, ui, optional, resize)) << "LV2 has deprecated ui:resize";
    lilv_node_free(touch);
    lilv_node_free(resize);
    lilv_node_free(optional);
    lilv_node_free(ui);
    lilv_node_free(comment);
}

// Each preset, as a host loads it, gives the panel preset of its name: every port value maps
// back to the preset's value, close enough for the panel to light that preset's key.
TEST_P(Lv2Turtle, presetsAreThePanelsByNameAndValue)
{
    LilvNode* presetClass = node(LV2_PRESETS__Preset);
    LilvNode* label = node(LILV_NS_RDFS "label");
    // Gives the resources of the preset class that declare they apply to this plug-in, so each
    // layout is checked against its own set of presets.
    LilvNodes* related = lilv_plugin_get_related(plugin, presetClass);
    EXPECT_EQ(lilv_nodes_size(related), Mini::presets.size());
    int found = 0;
    LILV_FOREACH(nodes, i, related)
    {
        const LilvNode* uri = lilv_nodes_get(related, i);
        SCOPED_TRACE(lilv_node_as_uri(uri));
        // A preset's own data may sit in a file the manifest only refers to. It has to be loaded
        // before the label and the state are read from the world.
        lilv_world_load_resource(world, uri);
        LilvNode* name = lilv_world_get(world, uri, label, nullptr);
        ASSERT_NE(name, nullptr);
        // Stays -1 when no title matches. The assertion below then ends the test before the value
        // is used as an array index.
        int index = -1;
        for (std::size_t k = 0; k < Mini::presets.size(); ++k)
            if (Mini::titleText(Mini::presets[k]) == lilv_node_as_string(name))
                index = static_cast<int>(k);
        lilv_node_free(name);
        ASSERT_GE(index, 0) << "no panel preset of this name";

        // lilv takes a plain C callback, so the lambda can capture nothing; the type to accept and
        // the map to fill travel together through its data pointer.
        struct Read
        {
            LV2_URID floatType;
            std::map<std::string, float> bySymbol;
        } read{urids.id(LV2_ATOM__Float), {}};
        const auto& bySymbol = read.bySymbol;
        LilvState* state = lilv_state_new_from_world(world, &urids.map, uri);
        ASSERT_NE(state, nullptr);
        lilv_state_emit_port_values(
            state,
            [](const char* symbol, void* data, const void* value, std::uint32_t size, std::uint32_t type) {
                // A float, as every host reads a control port's value.
                auto& into = *static_cast<Read*>(data);
                // A value of another type or size is skipped, not converted, and so shows up as a
                // missing port in the count below.
                if (size == sizeof(float) && type == into.floatType)
                    into.bySymbol[symbol] = *static_cast<const float*>(value);
            },
            &read);
        lilv_state_free(state);
        // Every parameter port but the host's bypass, which a preset leaves as it is.
        ASSERT_EQ(bySymbol.size(), static_cast<std::size_t>(paramCount - 1)) << "a preset sets the parameter ports";
        // With the count above and the index check below, this means every parameter except bypass
        // is set: the symbols are distinct, and each must name a port in the parameter range.
        ASSERT_EQ(bySymbol.count("enabled"), 0u);

        ParamValues values{};
        // The preset's ports do not carry bypass, so it is filled in from the panel's preset;
        // otherwise the zero left by the initializer would go into the comparison.
        values[Mini::Bypass] = Mini::presets[static_cast<std::size_t>(index)].values[Mini::Bypass];
        for (const auto& [symbol, plain] : bySymbol)
        {
            LilvNode* sym = lilv_new_string(world, symbol.c_str());
            const LilvPort* port = lilv_plugin_get_port_by_symbol(plugin, sym);
            lilv_node_free(sym);
            ASSERT_NE(port, nullptr) << symbol;
            // Unsigned, so a port before the first parameter would wrap to a huge id and fail the
            // range check below along with those after the last one.
            const std::uint32_t id = lilv_port_get_index(plugin, port) - lv2port::firstParam;
            ASSERT_LT(id, static_cast<std::uint32_t>(paramCount)) << symbol;
            // The same path a port value takes into the engine, for example 65 on the Blend port
            // becomes 0.65.
            values[id] = Mini::cleaned(id, lv2port::normalized(id, plain));
        }
        // The lookup by values must arrive at the preset already found by name, so a preset with
        // the right title but another one's values fails.
        EXPECT_EQ(Mini::findPreset(values), index);
        ++found;
    }
    EXPECT_EQ(found, static_cast<int>(Mini::presets.size()));
    lilv_nodes_free(related);
    lilv_node_free(label);
    lilv_node_free(presetClass);
}

INSTANTIATE_TEST_SUITE_P(Layouts, Lv2Turtle, testing::Values(&lv2port::stereo, &lv2port::mono),
                         [](const testing::TestParamInfo<const lv2port::Layout*>& p) {
                             // gtest allows only letters, digits and underscores here, so the name
                             // comes from the channel count and not from the layout's URI.
                             return std::string(p.param->channels == 1 ? "mono" : "stereo");
                         });

} // namespace
