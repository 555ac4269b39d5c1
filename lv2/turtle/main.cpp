// kalmoro-lv2-turtle FOLDER: writes the LV2 bundle's data into FOLDER, from the parameter table,
// the port layout and the panel's presets, so that nothing of them is written a second time:
//   manifest.ttl   the two plug-ins (with their versions) and their presets, with where each is
//                  described
//   kalmoro.ttl    each plug-in's description and ports: names, comments, ranges, defaults,
//                  units, scale points, the stereo plug-in's port groups; its panel
//   presets.ttl    the five presets of each plug-in, as the panel names them, on every
//                  parameter port but the host's bypass
// Exit code 0, or 1 with the reason when a file cannot be written.
#include "editor/Presets.h"
#include "lv2/Ports.h"
#include "params/Identity.h"
#include "params/Mini.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const lv2port::Layout* const layouts[] = {&lv2port::stereo, &lv2port::mono};

const char* const prefixes = R"(@prefix atom: <http://lv2plug.in/ns/ext/atom#> .
@prefix doap: <http://usefulinc.com/ns/doap#> .
@prefix foaf: <http://xmlns.com/foaf/0.1/> .
@prefix lv2: <http://lv2plug.in/ns/lv2core#> .
@prefix opts: <http://lv2plug.in/ns/ext/options#> .
@prefix pg: <http://lv2plug.in/ns/ext/port-groups#> .
@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .
@prefix pset: <http://lv2plug.in/ns/ext/presets#> .
@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .
@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .
@prefix state: <http://lv2plug.in/ns/ext/state#> .
@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .
@prefix units: <http://lv2plug.in/ns/extensions/units#> .
@prefix urid: <http://lv2plug.in/ns/ext/urid#> .

)";

// The shortest decimal that reads back as the same float as v, which is what a port holds. It
// always has a decimal point: hosts read a preset's integer literal as an integer, not a float.
std::string number(double v)
{
    const float f = static_cast<float>(v);
    char text[32];
    for (int decimals = 1; decimals <= 12; ++decimals)
    {
        std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(f));
        if (std::strtof(text, nullptr) == f)
            break;
    }
    return text;
}

// A switch's position as an integer literal: its port is lv2:integer, and its range and default
// are positions (a preset's values keep their decimal point, see number).
long position(float plain) { return std::lround(plain); }

std::string quoted(const std::string& s)
{
    std::string q = "\"";
    for (char c : s)
        q += (c == '"' || c == '\\') ? std::string("\\") + c : std::string(1, c);
    return q + "\"";
}

// "01  SWEEP" -> "01-sweep"
std::string slug(const std::string& title)
{
    std::string s;
    for (char c : title)
        if (std::isalnum(static_cast<unsigned char>(c)))
            s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        else if (!s.empty() && s.back() != '-')
            s += '-';
    return s;
}

std::string symbol(std::uint32_t id)
{
    if (id == Mini::Bypass)
        return "enabled";
    std::string s;
    for (const char* c = Mini::specs[id].name; *c; ++c)
        s += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    return s;
}

// The table's units as LV2 names them; the resonance's Q has no LV2 unit and gets one of its own.
std::string unit(const char* tableUnit)
{
    const std::string u = tableUnit;
    if (u == "Hz")
        return "units:hz";
    if (u == "oct")
        return "units:oct";
    if (u == "%")
        return "units:pc";
    if (u == "dB")
        return "units:db";
    return "[ a units:Unit ; rdfs:label " + quoted(u) + " ; units:symbol " + quoted(u) + " ; units:render " +
           quoted("%.2f " + u) + " ]";
}

std::string presetUri(const lv2port::Layout& layout, const Preset& preset)
{
    return std::string(layout.uri) + "/presets/" + slug(Mini::titleText(preset));
}

// The version is in the manifest, where a host that finds two bundles of a plug-in reads which
// is newer without loading either's data.
void writeManifest(std::ostream& out)
{
    out << prefixes;
    for (const lv2port::Layout* l : layouts)
    {
        out << "<" << l->uri << ">\n    a lv2:Plugin ;\n    lv2:binary <" << identity::lv2Binary << "> ;\n"
            << "    lv2:minorVersion " << identity::lv2MinorVersion << " ;\n"
            << "    lv2:microVersion " << identity::lv2MicroVersion << " ;\n"
            << "    rdfs:seeAlso <kalmoro.ttl> .\n\n";
        out << "<" << l->uiUri << ">\n    a ui:X11UI ;\n    lv2:binary <" << identity::lv2UiBinary << "> ;\n"
            << "    rdfs:seeAlso <kalmoro.ttl> .\n\n";
        for (const Preset& p : Mini::presets)
            out << "<" << presetUri(*l, p) << ">\n    a pset:Preset ;\n    lv2:appliesTo <" << l->uri << "> ;\n"
                << "    rdfs:seeAlso <presets.ttl> .\n\n";
    }
}

void writeParamPort(std::ostream& out, std::uint32_t id)
{
    const ParamSpec& s = Mini::specs[id];
    out << "        a lv2:InputPort , lv2:ControlPort ;\n"
        << "        lv2:index " << id << " ;\n"
        << "        lv2:symbol " << quoted(symbol(id)) << " ;\n";
    if (id == Mini::Bypass)
    {
        // The host's own bypass switch drives it; 1 processes.
        out << "        lv2:name \"Enabled\" ;\n"
            << "        rdfs:comment \"On processes; off passes the input through unchanged\" ;\n"
            << "        lv2:designation lv2:enabled ;\n"
            << "        lv2:portProperty lv2:toggled , lv2:integer ;\n"
            << "        lv2:default " << position(lv2port::plain(id, s.defaultValue)) << " ;\n"
            << "        lv2:minimum 0 ;\n        lv2:maximum 1\n";
        return;
    }
    out << "        lv2:name " << quoted(s.name) << " ;\n"
        << "        rdfs:comment " << quoted(s.meaning) << " ;\n";
    if (s.curve.kind == Curve::Stepped)
    {
        out << "        lv2:default " << position(lv2port::plain(id, s.defaultValue)) << " ;\n"
            << "        lv2:minimum " << position(static_cast<float>(s.minValue)) << " ;\n"
            << "        lv2:maximum " << position(static_cast<float>(s.maxValue)) << " ;\n"
            << "        lv2:portProperty lv2:integer , lv2:enumeration";
        for (int i = 0; i <= s.steps; ++i)
            out << " ;\n        lv2:scalePoint [ rdfs:label " << quoted(s.positions[i]) << " ; rdf:value " << i << " ]";
        out << "\n";
        return;
    }
    out << "        lv2:default " << number(lv2port::plain(id, s.defaultValue)) << " ;\n"
        << "        lv2:minimum " << number(s.minValue) << " ;\n"
        << "        lv2:maximum " << number(s.maxValue);
    if (s.curve.kind == Curve::Logarithmic)
        out << " ;\n        lv2:portProperty pprops:logarithmic";
    out << " ;\n        units:unit " << unit(s.unit) << "\n";
}

// The panel: it needs the host's window and URIDs, takes idle calls, gestures and the scale
// factor where the host gives them, and hears every control port and the plug-in's messages.
// It lists no ui:resize, which LV2 has deprecated: it takes the size its window is given, and
// only where a host offers ui:resize anyway asks it to follow a size restored from the project.
void writeUi(std::ostream& out, const lv2port::Layout& l)
{
    out << "<" << l.uiUri << ">\n"
        << "    a ui:X11UI ;\n"
        << "    lv2:binary <" << identity::lv2UiBinary << "> ;\n"
        << "    lv2:requiredFeature ui:parent , urid:map ;\n"
        << "    lv2:optionalFeature ui:idleInterface , ui:touch , opts:options ;\n"
        << "    lv2:extensionData ui:idleInterface ;\n"
        << "    opts:supportedOption ui:scaleFactor";
    for (std::uint32_t id = 0; id <= lv2port::meter; ++id)
        out << " ;\n    ui:portNotification [ ui:plugin <" << l.uri << "> ; lv2:symbol "
            << quoted(id == lv2port::meter ? std::string("meter") : symbol(id)) << " ; ui:protocol ui:floatProtocol ]";
    out << " ;\n    ui:portNotification [ ui:plugin <" << l.uri
        << "> ; lv2:symbol \"notify\" ; ui:protocol atom:eventTransfer ] .\n\n";
}

// The stereo plug-in's audio as two port groups, so that hosts pair its channels.
std::string groupUri(const lv2port::Layout& l, bool input) { return std::string(l.uri) + (input ? "#in" : "#out"); }

void writePortGroups(std::ostream& out, const lv2port::Layout& l)
{
    out << "<" << groupUri(l, true) << ">\n"
        << "    a pg:StereoGroup , pg:InputGroup ;\n"
        << "    lv2:symbol \"in\" ;\n"
        << "    rdfs:label \"Input\" .\n\n"
        << "<" << groupUri(l, false) << ">\n"
        << "    a pg:StereoGroup , pg:OutputGroup ;\n"
        << "    lv2:symbol \"out\" ;\n"
        << "    rdfs:label \"Output\" ;\n"
        << "    pg:source <" << groupUri(l, true) << "> .\n\n";
}

// Who makes the plug-ins and under which licence, as hosts show it.
void writePlugins(std::ostream& out)
{
    out << prefixes;
    for (const lv2port::Layout* l : layouts)
    {
        const bool stereo = l->channels == 2;
        if (stereo)
            writePortGroups(out, *l);
        out << "<" << l->uri << ">\n"
            << "    a lv2:Plugin , lv2:BandpassPlugin , doap:Project ;\n"
            << "    doap:name " << quoted(l->name) << " ;\n"
            << "    rdfs:comment " << quoted(std::string(identity::summary) + (stereo ? ", stereo" : ", mono"))
            << " ;\n"
            << "    doap:license <" << identity::license << "> ;\n"
            << "    doap:maintainer [\n        foaf:name " << quoted(identity::vendor) << " ;\n"
            << "        foaf:mbox <mailto:" << identity::email << "> ;\n"
            << "        foaf:homepage <" << identity::homepage << ">\n    ] ;\n"
            << "    lv2:optionalFeature lv2:hardRTCapable , urid:map ;\n"
            << "    lv2:extensionData state:interface ;\n"
            << "    ui:ui <" << l->uiUri << "> ;\n";
        if (stereo)
            out << "    pg:mainInput <" << groupUri(*l, true) << "> ;\n"
                << "    pg:mainOutput <" << groupUri(*l, false) << "> ;\n";
        out << "    lv2:port [\n";
        for (std::uint32_t id = 0; id < paramCount; ++id)
        {
            writeParamPort(out, id);
            out << "    ] , [\n";
        }
        // The meter is notOnGUI: the panel's needle shows it, and as a bare number in a host's
        // generic controls it says nothing.
        out << "        a lv2:OutputPort , lv2:ControlPort ;\n"
            << "        lv2:index " << lv2port::meter << " ;\n"
            << "        lv2:symbol \"meter\" ;\n"
            << "        lv2:name " << quoted(Mini::meterTitle) << " ;\n"
            << "        rdfs:comment " << quoted(Mini::meterMeaning) << " ;\n"
            << "        lv2:portProperty pprops:notOnGUI ;\n"
            << "        lv2:default " << number(Mini::meterDefault) << " ;\n"
            << "        lv2:minimum 0 ;\n        lv2:maximum 1\n";
        const char* const sides[] = {"left", "right"};
        for (int direction = 0; direction < 2; ++direction)
            for (int c = 0; c < l->channels; ++c)
            {
                const bool input = direction == 0;
                const std::string side = l->channels == 1 ? "" : std::string("_") + sides[c];
                const std::string comment =
                    l->channels == 1
                        ? std::string(input ? "The signal into the effect" : "The effect's output")
                        : std::string(c == 0 ? "Left" : "Right") +
                              (input ? " channel of the signal into the effect" : " channel of the effect's output");
                const std::string name = std::string(input ? "Input" : "Output") +
                                         (l->channels == 1 ? "" : std::string(c == 0 ? " L" : " R"));
                out << "    ] , [\n"
                    << "        a lv2:" << (input ? "InputPort" : "OutputPort") << " , lv2:AudioPort ;\n"
                    << "        lv2:index " << (input ? lv2port::audioIn(*l, c) : lv2port::audioOut(*l, c)) << " ;\n"
                    << "        lv2:symbol " << quoted((input ? "in" : "out") + side) << " ;\n";
                if (stereo)
                    out << "        pg:group <" << groupUri(*l, input) << "> ;\n"
                        << "        lv2:designation pg:" << sides[c] << " ;\n";
                out << "        lv2:name " << quoted(name) << " ;\n"
                    << "        rdfs:comment " << quoted(comment) << "\n";
            }
        // The panel's look and size, between the plug-in and its UI (lv2/EditorSetting.h); a
        // host without a UI may leave both unconnected.
        out << "    ] , [\n"
            << "        a lv2:InputPort , atom:AtomPort ;\n"
            << "        atom:bufferType atom:Sequence ;\n"
            << "        lv2:portProperty lv2:connectionOptional ;\n"
            << "        lv2:index " << lv2port::control(*l) << " ;\n"
            << "        lv2:symbol \"control\" ;\n"
            << "        lv2:name \"Panel in\" ;\n"
            << "        rdfs:comment \"The panel's look and size, from its UI\"\n"
            << "    ] , [\n"
            << "        a lv2:OutputPort , atom:AtomPort ;\n"
            << "        atom:bufferType atom:Sequence ;\n"
            << "        lv2:portProperty lv2:connectionOptional ;\n"
            << "        lv2:index " << lv2port::notify(*l) << " ;\n"
            << "        lv2:symbol \"notify\" ;\n"
            << "        lv2:name \"Panel out\" ;\n"
            << "        rdfs:comment \"The panel's look and size, to its UI\"\n"
            << "    ] .\n\n";
        writeUi(out, *l);
    }
}

void writePresets(std::ostream& out)
{
    out << prefixes;
    for (const lv2port::Layout* l : layouts)
        for (const Preset& p : Mini::presets)
        {
            out << "<" << presetUri(*l, p) << ">\n"
                << "    a pset:Preset ;\n"
                << "    lv2:appliesTo <" << l->uri << "> ;\n"
                << "    rdfs:label " << quoted(Mini::titleText(p));
            // The enabled port is the host's bypass switch: a preset leaves it as it is.
            for (std::uint32_t id = 0; id < paramCount; ++id)
                if (id != Mini::Bypass)
                    out << " ;\n    lv2:port [ lv2:symbol " << quoted(symbol(id)) << " ; pset:value "
                        << number(lv2port::plain(id, p.values[id])) << " ]";
            out << " .\n\n";
        }
}

bool writeFile(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
    file.close();
    if (!file)
    {
        std::fprintf(stderr, "kalmoro-lv2-turtle: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: kalmoro-lv2-turtle FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::ostringstream manifest, plugins, presets;
    writeManifest(manifest);
    writePlugins(plugins);
    writePresets(presets);
    const bool written = writeFile(folder + "/manifest.ttl", manifest.str()) &&
                         writeFile(folder + "/kalmoro.ttl", plugins.str()) &&
                         writeFile(folder + "/presets.ttl", presets.str());
    return written ? 0 : 1;
}
