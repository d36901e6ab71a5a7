# Writes every SVG under assets/Sprite from the shared drawing helpers: python3 tools/artgen/gen.py
import sys
sys.path.insert(0, __import__("os").path.dirname(__file__))
import common, birds, obstacles, caged, fx, bg, ui, guide
mods = [birds, obstacles, caged, fx, bg, ui, guide]
for m in mods:
    m.make()
print(len(common.WRITTEN), "files")
