// Loading a mesh of one million triangles (a 708 x 708 vertex grid) from a Wavefront object file,
// a VRML 2.0 file and a binary geometry file. Targets: under 1 s, 2 s and 0.1 s.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/persistent_object.h"
#include "core/text_catalogue.h"
#include "geometry/graphics_model.h"
#include "geometry/ksg_model.h"
#include "geometry/vrml_model.h"
#include "geometry/wavefront_models.h"
#include "platform/archive.h"
#include "platform/scripted_user_interface.h"

namespace fs = std::filesystem;

namespace {

// Builds one grid mesh in memory, writes it to the temporary folder in three formats, and times a
// full load of each through its own model class. The files are made once per process and shared by
// the three benchmarks, whichever runs first. The triangle count kept while generating is the
// yardstick: a load that ends with another count is reported as an error.
constexpr int kSide = 708;  // 2 x 707 x 707 = 999698 triangles

struct Files {
  std::string obj, wrl, ksg;
  size_t triangles = 0;
};

std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.5f", v);
  return text;
}

// The initialiser of a function-local static runs on the first call alone, so later calls just
// return the same paths and count.
const Files& Generated() {
  static Files files = [] {
    // Static, so that it outlives this lambda and still exists while the models load.
    static kw::platform::ScriptedUserInterface ui;
    CreateTextCatalogue();
    Files f;
    const fs::path folder = fs::temp_directory_path();
    f.obj = (folder / "kestrova_bench_mesh.obj").string();
    f.wrl = (folder / "kestrova_bench_mesh.wrl").string();
    f.ksg = (folder / "kestrova_bench_mesh.ksg").string();
    std::string obj = "usemtl skin\n";
    std::string points, faces;
    GraphicsModel model;
    model.partCount = 1;
    model.vertexCount = model.normalCount = kSide * kSide;
    for (int j = 0; j < kSide; ++j)
      for (int i = 0; i < kSide; ++i) {
        // The heights repeat in steps of 0.0001: i = 2, j = 1 gives 17 % 11 = 6, so z = 0.0006.
        const double x = i * 0.001, y = j * 0.001, z = 0.0001 * ((i * 7 + j * 3) % 11);
        obj += "v " + Number(x) + " " + Number(y) + " " + Number(z) + "\n";
        points += Number(x) + " " + Number(y) + " " + Number(z) + ",\n";
        model.vertices.insert(model.vertices.end(), {float(x), float(y), float(z)});
        model.normals.insert(model.normals.end(), {0, 0, 1});
      }
    model.faces.resize(1);
    model.faceNormals.resize(1);
    for (int j = 0; j + 1 < kSide; ++j)
      for (int i = 0; i + 1 < kSide; ++i) {
        // Each grid cell is split along the diagonal a-d. The first cell has a = 0, b = 1, c =
        // 708, d = 709 and gives (0, 1, 709) and (0, 709, 708), both wound the same way.
        const int a = j * kSide + i, b = a + 1, c = a + kSide, d = c + 1;
        for (auto t : {std::array<int, 3>{a, b, d}, std::array<int, 3>{a, d, c}}) {
          // Wavefront indices count from 1; the VRML ones below count from 0 and end each face
          // with -1.
          obj += "f " + std::to_string(t[0] + 1) + " " + std::to_string(t[1] + 1) + " " + std::to_string(t[2] + 1) + "\n";
          faces += std::to_string(t[0]) + " " + std::to_string(t[1]) + " " + std::to_string(t[2]) + " -1\n";
          model.faces[0].push_back(GeometryFace{3, {t[0], t[1], t[2], 0}});
          // There is one normal per vertex, in the same order, so the vertex indices serve for the
          // normals too.
          model.faceNormals[0].push_back(FaceNormals{t[0], t[1], t[2]});
          ++f.triangles;
        }
      }
    model.partFaceCounts = {static_cast<int32_t>(f.triangles)};
    model.ambient = {0.2f, 0.2f, 0.2f, 1};
    model.diffuse = {0.7f, 0.7f, 0.7f, 1};
    model.specular = {0.5f, 0.5f, 0.5f, 1};
    model.emission = {0, 0, 0, 1};
    model.shininess = {20};
    // The temporary stream closes at the end of the statement, which leaves the file complete on
    // disk.
    std::ofstream(f.obj, std::ios::binary) << obj;
    std::ofstream(f.wrl, std::ios::binary)
        << "#VRML V2.0 utf8\nShape { appearance Appearance { material Material { diffuseColor 0.8 0.7 0.6 } }\n"
           "geometry IndexedFaceSet { coord Coordinate { point [\n"
        << points << "] }\ncoordIndex [\n" << faces << "] } }\n";
    KWSerializeDocument document;
    CMemFile memory;
    {
      CArchive ar(&memory, CArchive::store, &document);
      model.Serialize(ar);
      ar.Flush();
    }
    // Ten letters and a four-byte version make 14 bytes. The header is written twice, so the
    // serialized model begins at byte 28.
    std::string header = "BREVANTINC";
    const int32_t version = kw::kCurrentFileVersion;
    header.append(reinterpret_cast<const char*>(&version), 4);
    std::ofstream out(f.ksg, std::ios::binary);
    out << header << header;
    out.write(reinterpret_cast<const char*>(memory.Bytes().data()), static_cast<std::streamsize>(memory.Bytes().size()));
    return f;
  }();
  // The meshes go when the program ends.
  static const struct Removal {
    // Built after the paths and so destroyed before them, which keeps the strings valid here. The
    // error_code overload reports a failed removal without throwing.
    ~Removal() {
      std::error_code error;
      for (const std::string* path : {&files.obj, &files.wrl, &files.ksg}) fs::remove(*path, error);
    }
  } removal;
  return files;
}

template <typename Model>
void Load(benchmark::State& state, const std::string& path) {
  const Files& files = Generated();
  size_t faces = 0;
  for (auto _ : state) {
    // A new model per iteration, so its construction and destruction are timed with the load.
    Model model;
    if (!model.LoadGeometryFile(path, "")) state.SkipWithError("the mesh did not load");
    faces = model.DrawnFaceCount();
    benchmark::DoNotOptimize(model.vertices.data());
  }
  state.counters["triangles"] = static_cast<double>(faces);
  if (faces != files.triangles) state.SkipWithError("triangles lost");
}

// The path argument is evaluated before Load starts its loop, so generating the files is not
// timed.
void BM_LoadMillionTriangleObj(benchmark::State& state) { Load<MayaModel>(state, Generated().obj); }
void BM_LoadMillionTriangleVrml(benchmark::State& state) { Load<GrModelVRML>(state, Generated().wrl); }
void BM_LoadMillionTriangleKsg(benchmark::State& state) { Load<GrModelKSXBinary>(state, Generated().ksg); }

BENCHMARK(BM_LoadMillionTriangleObj)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadMillionTriangleVrml)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadMillionTriangleKsg)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
