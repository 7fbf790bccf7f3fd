// The record shapes as [Serializable] classes, and a command-line front to the runtime's binary
// formatter for them:
//   write <shape> <file>   writes the shape's sample values to the file
//   read <shape> <file>    reads the file and prints its canonical dump
//   bench <shape> <n>      times n encodes and n decodes of the sample (also WorldMapProgress100, the
//                          world map of the C++ benchmark)
// Compiled as Assembly-CSharp.exe, so the classes belong to the library the records name. The classes
// have no namespace and declare their public fields in stored order; shapes are looked up by name.
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using System.Linq;
using System.Reflection;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[Serializable]
public class R {
    public int a;
    public float b;
}

[Serializable]
public class NumberSample {
    public int IntMin;
    public int IntMax;
    public long LongMin;
    public long LongMax;
    public float SingleNaN;
    public float SingleNegativeZero;
    public float SinglePositiveInfinity;
    public float SingleNegativeInfinity;
    public float SingleSmallest;
    public double DoubleTenth;
    public double DoubleNegativeZero;
    public double DoubleMax;
}

[Serializable]
public class GameSaveRecord {
    public int bankedPoints;
    public int bankedPointsBefore;
    public int bestScore;
    public int lastScore;
    public int gradingIndex;
    public float mixerVolume = -3.0f;
    public int cameraEffects = 1;
    public int modeScore;
    public int bestModeScore;
    public int haptics = 1;
}

[Serializable]
public class SoundSettings {
    public bool MusicOn = true;
    public bool SfxOn = true;
}

[Serializable]
public class WorldMapScene {
    public string SceneName;
    public bool LevelComplete;
    public bool LevelUnlocked;
    public bool[] CollectedStars;
}

[Serializable]
public class WorldMapProgress {
    public int InitialMaximumLives;
    public int InitialCurrentLives;
    public int MaximumLives;
    public int CurrentLives;
    public WorldMapScene[] Scenes;
}

[Serializable]
public class SerializedAchievement {
    public string AchievementID;
    public bool UnlockedStatus;
    public int ProgressCurrent;
}

[Serializable]
public class SerializedAchievementManager {
    public SerializedAchievement[] Achievements;
}

[Serializable]
public class SerializedInventory {
    public int RecordVersion = 0;
    public string RecordName = "Inventory";
    public int InventoryType;
    public bool DrawContentInInspector;
    public string[] ContentType;
    public int[] ContentQuantity;
}

public static class RecordInterop {
    // Special values by bit pattern, the same on both sides.
    static float Single(uint bits) { return BitConverter.ToSingle(BitConverter.GetBytes(bits), 0); }
    static double Double(ulong bits) { return BitConverter.Int64BitsToDouble((long)bits); }

    static WorldMapScene Scene(string name, bool complete, bool unlocked, bool[] stars) {
        return new WorldMapScene { SceneName = name, LevelComplete = complete, LevelUnlocked = unlocked, CollectedStars = stars };
    }

    static SerializedAchievement Achievement(string id, bool unlocked, int progress) {
        return new SerializedAchievement { AchievementID = id, UnlockedStatus = unlocked, ProgressCurrent = progress };
    }

    static string LongText() {
        var text = new StringBuilder();
        for (int i = 0; i < 300; ++i) text.Append((char)('a' + i % 26));
        return text.ToString();
    }

    // The sample values of each shape; they match the C++ test's samples exactly.
    static readonly Dictionary<string, Func<object>> Samples = new Dictionary<string, Func<object>> {
        { "R", () => new R { a = 7, b = -3.0f } },
        { "NumberSample", () => new NumberSample {
            IntMin = int.MinValue, IntMax = int.MaxValue, LongMin = long.MinValue, LongMax = long.MaxValue,
            SingleNaN = Single(0x7FC00000), SingleNegativeZero = Single(0x80000000),
            SinglePositiveInfinity = Single(0x7F800000), SingleNegativeInfinity = Single(0xFF800000),
            SingleSmallest = Single(0x00000001), DoubleTenth = Double(0x3FB999999999999A),
            DoubleNegativeZero = Double(0x8000000000000000), DoubleMax = Double(0x7FEFFFFFFFFFFFFF) } },
        { "GameSaveRecord", () => new GameSaveRecord {
            bankedPoints = 1200, bankedPointsBefore = 1000, bestScore = 5400, lastScore = -1, gradingIndex = 2,
            mixerVolume = -12.5f, cameraEffects = 0, modeScore = 77, bestModeScore = int.MaxValue, haptics = 1 } },
        { "SoundSettings", () => new SoundSettings { MusicOn = false, SfxOn = true } },
        { "WorldMapProgress", () => new WorldMapProgress {
            InitialMaximumLives = 5, InitialCurrentLives = 3, MaximumLives = 7, CurrentLives = 2,
            Scenes = new WorldMapScene[] {
                Scene("Level1", true, true, new bool[] { true, false, true }),
                Scene(null, false, true, null),
                null,
                Scene("Schlo\u00DF W\u00F6rth \u2013 \u57CE", false, false, new bool[0]),
                null,
                null,
                Scene("Level3", true, false, new bool[] { false, false, true }),
            } } },
        { "SerializedAchievementManager", () => {
            var list = new List<SerializedAchievement> {
                Achievement("FirstJump", true, 1), Achievement("Collector", false, 40) };
            for (int i = 0; i < 300; ++i) list.Add(null);
            list.Add(Achievement("FirstJump", false, 0));
            list.Add(Achievement(null, false, -5));
            list.Add(Achievement("", true, 2));
            return new SerializedAchievementManager { Achievements = list.ToArray() };
        } },
        { "SerializedInventory", () => {
            var quantities = new int[1000];
            for (int i = 0; i < quantities.Length; ++i) quantities[i] = i * i - 500;
            return new SerializedInventory {
                RecordVersion = 0, RecordName = "Inventory", InventoryType = 3, DrawContentInInspector = true,
                ContentType = new string[] { "Coin", null, null, "Key", LongText(),
                                             "\u00C9p\u00E9e \u2713 \uD83D\uDDDD", null },
                ContentQuantity = quantities };
        } },
    };

    // Timed by bench only: the world map of the C++ benchmark, 100 scenes with 3 stars each.
    static object WorldMap100() {
        var scenes = new WorldMapScene[100];
        for (int i = 0; i < scenes.Length; ++i) {
            scenes[i] = Scene("Level" + (i + 1).ToString(CultureInfo.InvariantCulture), i % 2 == 0, true,
                              new bool[] { i % 3 == 0, true, false });
        }
        return new WorldMapProgress {
            InitialMaximumLives = 3, InitialCurrentLives = 3, MaximumLives = 3, CurrentLives = 3, Scenes = scenes };
    }

    static Func<object> Sample(string mode, string shape) {
        if (mode == "bench" && shape == "WorldMapProgress100") return WorldMap100;
        Func<object> sample;
        return Samples.TryGetValue(shape, out sample) ? sample : null;
    }

    // --- canonical dump: one line per value ---

    static IEnumerable<FieldInfo> Fields(Type type) {
        return type.GetFields(BindingFlags.Public | BindingFlags.Instance).OrderBy(f => f.MetadataToken);
    }

    static string Quote(string text) {
        var quoted = new StringBuilder("\"");
        foreach (char c in text) {
            if (c == '"' || c == '\\') quoted.Append('\\').Append(c);
            else if (c >= 0x20 && c < 0x7F) quoted.Append(c);
            else quoted.Append("\\u").Append(((int)c).ToString("X4", CultureInfo.InvariantCulture));
        }
        return quoted.Append('"').ToString();
    }

    static string Primitive(Type type, object value) {
        if (type == typeof(int)) return "int32 " + ((int)value).ToString(CultureInfo.InvariantCulture);
        if (type == typeof(long)) return "int64 " + ((long)value).ToString(CultureInfo.InvariantCulture);
        if (type == typeof(bool)) return (bool)value ? "bool true" : "bool false";
        if (type == typeof(float)) {
            uint bits = BitConverter.ToUInt32(BitConverter.GetBytes((float)value), 0);
            return "single 0x" + bits.ToString("X8", CultureInfo.InvariantCulture);
        }
        if (type == typeof(double)) {
            ulong bits = (ulong)BitConverter.DoubleToInt64Bits((double)value);
            return "double 0x" + bits.ToString("X16", CultureInfo.InvariantCulture);
        }
        if (type == typeof(string)) return "string " + Quote((string)value);
        throw new InvalidOperationException("no dump for " + type);
    }

    static void DumpValue(StringBuilder dump, string path, Type type, object value) {
        if (value == null) {
            dump.Append(path).Append(" = null\n");
        } else if (type.IsArray) {
            var array = (Array)value;
            dump.Append(path).Append(" = array ").Append(array.Length.ToString(CultureInfo.InvariantCulture)).Append('\n');
            for (int i = 0; i < array.Length; ++i) {
                DumpValue(dump, path + "[" + i.ToString(CultureInfo.InvariantCulture) + "]", type.GetElementType(),
                          array.GetValue(i));
            }
        } else if (type.IsPrimitive || type == typeof(string)) {
            dump.Append(path).Append(" = ").Append(Primitive(type, value)).Append('\n');
        } else {
            dump.Append(path).Append(" = record ").Append(value.GetType().Name).Append('\n');
            DumpMembers(dump, path + ".", value);
        }
    }

    static void DumpMembers(StringBuilder dump, string prefix, object record) {
        foreach (FieldInfo field in Fields(record.GetType())) {
            DumpValue(dump, prefix + field.Name, field.FieldType, field.GetValue(record));
        }
    }

    static string Dump(object record) {
        var dump = new StringBuilder("record ").Append(record.GetType().Name).Append('\n');
        DumpMembers(dump, "", record);
        return dump.ToString();
    }

    // --- modes ---

    static int Write(string shape, string file) {
        using (var stream = new FileStream(file, FileMode.Create, FileAccess.Write)) {
            new BinaryFormatter().Serialize(stream, Sample("write", shape)());
        }
        return 0;
    }

    static int Read(string shape, string file) {
        object record;
        using (var stream = new FileStream(file, FileMode.Open, FileAccess.Read)) {
            record = new BinaryFormatter().Deserialize(stream);
        }
        if (record.GetType().Name != shape) {
            Console.Error.WriteLine("the file holds a " + record.GetType().Name + ", not a " + shape);
            return 1;
        }
        var stdout = Console.OpenStandardOutput();
        byte[] text = Encoding.ASCII.GetBytes(Dump(record));
        stdout.Write(text, 0, text.Length);
        stdout.Flush();
        return 0;
    }

    static int Bench(string shape, int n) {
        object sample = Sample("bench", shape)();
        var formatter = new BinaryFormatter();
        var buffer = new MemoryStream();
        formatter.Serialize(buffer, sample);
        byte[] bytes = buffer.ToArray();

        var clock = Stopwatch.StartNew();
        for (int i = 0; i < n; ++i) {
            var stream = new MemoryStream(bytes.Length);
            formatter.Serialize(stream, sample);
        }
        double encode = clock.Elapsed.TotalMilliseconds * 1e6 / n;
        clock.Restart();
        for (int i = 0; i < n; ++i) formatter.Deserialize(new MemoryStream(bytes));
        double decode = clock.Elapsed.TotalMilliseconds * 1e6 / n;
        Console.WriteLine(string.Format(CultureInfo.InvariantCulture, "{0} encode {1:F0} ns decode {2:F0} ns ({3} bytes)",
                                        shape, encode, decode, bytes.Length));
        return 0;
    }

    public static int Main(string[] args) {
        if (args.Length != 3 || Sample(args[0], args[1]) == null) {
            Console.Error.WriteLine("usage: write|read <shape> <file> | bench <shape> <n>; shapes: " +
                                    string.Join(", ", Samples.Keys.ToArray()) + " (bench also WorldMapProgress100)");
            return 2;
        }
        try {
            switch (args[0]) {
                case "write": return Write(args[1], args[2]);
                case "read": return Read(args[1], args[2]);
                case "bench": return Bench(args[1], int.Parse(args[2], CultureInfo.InvariantCulture));
            }
        } catch (Exception e) {
            Console.Error.WriteLine(e.GetType().Name + ": " + e.Message);
            return 1;
        }
        Console.Error.WriteLine("unknown mode " + args[0]);
        return 2;
    }
}
