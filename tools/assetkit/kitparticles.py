"""Particle effects of the kit: Particle Designer style XML plists naming small texture
PNGs that lie beside them. One parameter set per effect, written in sorted key order."""

import math
import os
import random

from PIL import Image, ImageChops

import kitdraw as K

BASE = {
    "emitterType": 0, "maxParticles": 60, "duration": 0.5, "particleLifespan": 1.0,
    "particleLifespanVariance": 0.3, "angle": 90, "angleVariance": 180, "speed": 200,
    "speedVariance": 60, "gravityx": 0, "gravityy": -300, "radialAcceleration": 0,
    "radialAccelVariance": 0, "tangentialAcceleration": 0, "tangentialAccelVariance": 0,
    "sourcePositionx": 0, "sourcePositiony": 0, "sourcePositionVariancex": 0,
    "sourcePositionVariancey": 0, "startParticleSize": 28, "startParticleSizeVariance": 8,
    "finishParticleSize": 10, "finishParticleSizeVariance": 4,
    "startColorRed": 1, "startColorGreen": 1, "startColorBlue": 1, "startColorAlpha": 1,
    "startColorVarianceRed": 0, "startColorVarianceGreen": 0, "startColorVarianceBlue": 0,
    "startColorVarianceAlpha": 0, "finishColorRed": 1, "finishColorGreen": 1,
    "finishColorBlue": 1, "finishColorAlpha": 0, "finishColorVarianceRed": 0,
    "finishColorVarianceGreen": 0, "finishColorVarianceBlue": 0, "finishColorVarianceAlpha": 0,
    "rotationStart": 0, "rotationStartVariance": 180, "rotationEnd": 0, "rotationEndVariance": 180,
    "blendFuncSource": 770, "blendFuncDestination": 771, "yCoordFlipped": 1,
    "maxRadius": 0, "maxRadiusVariance": 0, "minRadius": 0, "minRadiusVariance": 0,
    "rotatePerSecond": 0, "rotatePerSecondVariance": 0,
}


def colour(r, g, b, vr=0.0, vg=0.0, vb=0.0, prefix="start"):
    keys = {f"{prefix}ColorRed": r, f"{prefix}ColorGreen": g, f"{prefix}ColorBlue": b}
    keys.update({f"{prefix}ColorVarianceRed": vr, f"{prefix}ColorVarianceGreen": vg,
                 f"{prefix}ColorVarianceBlue": vb})
    return keys


# A burst emits about maxParticles * duration / particleLifespan particles (the player emits at
# maxParticles / lifespan per second), so the short bursts carry large pools.
EFFECTS = {
    # Bits of a popped balloon, every colour, flung round the balloon.
    "BallonBlast": dict(texture="particle_confetti.png", maxParticles=160, duration=0.15,
                        particleLifespan=0.8, speed=260, **colour(0.7, 0.5, 0.5, 0.3, 0.5, 0.5),
                        **colour(1, 1, 1, prefix="finish")),
    "CoinBlast": dict(texture="particle_coin.png", maxParticles=150, duration=0.2,
                      particleLifespan=1.2, speed=320, angleVariance=40, gravityy=-600,
                      startParticleSize=34, finishParticleSize=-1),
    "Fountain1": dict(texture="particle_dot.png", maxParticles=120, duration=-1,
                      particleLifespan=1.1, angleVariance=6, speed=230, speedVariance=20,
                      gravityy=-420, startParticleSize=14, finishParticleSize=6,
                      **colour(0.5, 0.8, 1.0)),
    "Fountain2": dict(texture="particle_dot.png", maxParticles=80, duration=-1,
                      particleLifespan=1.0, angle=110, angleVariance=6, speed=190,
                      gravityy=-420, startParticleSize=12, finishParticleSize=5,
                      **colour(0.5, 0.8, 1.0)),
    "Fountain3": dict(texture="particle_dot.png", maxParticles=80, duration=-1,
                      particleLifespan=1.0, angle=70, angleVariance=6, speed=190,
                      gravityy=-420, startParticleSize=12, finishParticleSize=5,
                      **colour(0.5, 0.8, 1.0)),
    # Confetti over the whole width, falling from the top edge where the effect is placed.
    "FullScreen": dict(texture="particle_confetti.png", maxParticles=200, duration=2.0,
                       particleLifespan=4.0, particleLifespanVariance=1.0, angle=270,
                       angleVariance=15, speed=120, gravityy=-40, sourcePositionVariancex=560,
                       startParticleSize=22, finishParticleSize=-1,
                       **colour(0.6, 0.6, 0.6, 0.4, 0.4, 0.4), finishColorAlpha=1),
    "GameComplete2": dict(texture="particle_star.png", maxParticles=280, duration=0.3,
                          particleLifespan=1.4, speed=380, speedVariance=120, gravityy=-150,
                          startParticleSize=40, finishParticleSize=8,
                          **colour(1.0, 0.85, 0.2, 0, 0.15, 0.2)),
    "GameComplete4": dict(texture="particle_star.png", maxParticles=120, duration=1.5,
                          particleLifespan=2.0, angle=270, angleVariance=30, speed=150,
                          gravityy=-200, sourcePositionVariancex=400, startParticleSize=30,
                          **colour(1.0, 0.7, 0.3, 0, 0.3, 0.4)),
    "ToolComplete": dict(texture="particle_star.png", maxParticles=90, duration=0.2,
                         particleLifespan=0.7, speed=150, gravityy=0, startParticleSize=24,
                         finishParticleSize=4, blendFuncDestination=1,
                         **colour(1.0, 1.0, 0.6)),
    "TrainSmoke": dict(texture="particle_smoke.png", maxParticles=25, duration=-1,
                       particleLifespan=2.0, angle=100, angleVariance=10, speed=60,
                       speedVariance=10, gravityx=-20, gravityy=15, startParticleSize=30,
                       finishParticleSize=90, rotationStartVariance=0, rotationEndVariance=0,
                       **colour(0.85, 0.85, 0.9), finishColorAlpha=0),
}


def plist_text(name):
    keys = dict(BASE)
    effect = dict(EFFECTS[name])
    texture = effect.pop("texture")
    keys.update(effect)
    keys["configName"] = name
    keys["textureFileName"] = texture
    keys["textureImageData"] = ""
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
             '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', "<dict>"]
    for key in sorted(keys):
        value = keys[key]
        lines.append(f"\t<key>{key}</key>")
        if isinstance(value, str):
            lines.append(f"\t<string>{value}</string>" if value else "\t<string></string>")
        elif isinstance(value, int) and key in ("emitterType", "blendFuncSource",
                                                "blendFuncDestination", "maxParticles"):
            lines.append(f"\t<integer>{value}</integer>")
        else:
            lines.append(f"\t<real>{float(value)!r}</real>")
    lines += ["</dict>", "</plist>", ""]
    return "\n".join(lines)


def texture(name, w, h):
    img, d = K.canvas(w, h)
    if name == "particle_star.png":
        d.polygon(K.star_points(w / 2, h / 2, w / 2 - 1, w / 4.5), fill=(255, 255, 255, 255))
    elif name == "particle_dot.png":
        for i in range(8):
            r = w / 2 * (1 - i / 8)
            K.ellipse(d, w / 2, h / 2, r, r, (255, 255, 255, int(40 + 215 * i / 7)))
    elif name == "particle_coin.png":
        K.ellipse(d, w / 2, h / 2, w / 2 - 1, h / 2 - 1, (250, 200, 40, 255), (180, 120, 20, 255), 2)
        K.text(d, (w / 2, h / 2), "$", box=(w * 0.5, h * 0.6), fill=(180, 120, 20, 255),
               outline=None)
    elif name == "particle_smoke.png":
        for i in range(10):
            r = w / 2 * (1 - i / 10)
            K.ellipse(d, w / 2, h / 2, r, r, (255, 255, 255, int(20 + 16 * i)))
    else:
        d.rectangle((w * 0.2, h * 0.3, w * 0.8, h * 0.7), fill=(255, 255, 255, 255))
    return img


def generate(entries, words):
    """{name: plist bytes or texture picture} for the particle group."""
    files = {}
    for entry in entries:
        if entry.name.endswith(".plist"):
            files[entry.name] = plist_text(entry.name[:-len(".plist")]).encode("utf-8")
        else:
            files[entry.name] = texture(entry.name, entry.width or 32, entry.height or 32)
    return files


def simulate(effect, seconds, dt=1 / 30):
    """Live particles [(x, y, size, (r, g, b, a))] after emitting for seconds, following the
    gravity-mode rules the game's player uses (rate = maxParticles / lifespan)."""
    r = random.Random(effect["configName"] if "configName" in effect else 0)
    var = lambda base, v: effect[base] + effect[v] * r.uniform(-1, 1)
    rate = effect["maxParticles"] / max(effect["particleLifespan"], 1e-3)
    live, counter, elapsed = [], 0.0, 0.0
    channels = ("Red", "Green", "Blue", "Alpha")
    while elapsed < seconds:
        emitting = effect["duration"] == -1 or elapsed <= effect["duration"]
        if emitting and len(live) < effect["maxParticles"]:
            counter += dt
            n = min(effect["maxParticles"] - len(live), int(counter * rate))
            counter -= n / rate
            for _ in range(n):
                life = max(0.0, var("particleLifespan", "particleLifespanVariance"))
                a = math.radians(var("angle", "angleVariance"))
                v = var("speed", "speedVariance")
                c0 = [min(1, max(0, var("startColor" + c, "startColorVariance" + c))) for c in channels]
                c1 = [min(1, max(0, var("finishColor" + c, "finishColorVariance" + c)))
                      for c in channels]
                s0 = max(0.0, var("startParticleSize", "startParticleSizeVariance"))
                s1 = s0 if effect["finishParticleSize"] == -1 else max(
                    0.0, var("finishParticleSize", "finishParticleSizeVariance"))
                live.append({"p": [effect["sourcePositionVariancex"] * r.uniform(-1, 1),
                                   effect["sourcePositionVariancey"] * r.uniform(-1, 1)],
                             "v": [v * math.cos(a), v * math.sin(a)], "life": life,
                             "age": 0.0, "c": (c0, c1), "s": (s0, s1)})
        for q in live:
            q["life"] -= dt
            q["age"] += dt
            q["v"][0] += effect["gravityx"] * dt
            q["v"][1] += effect["gravityy"] * dt
            q["p"][0] += q["v"][0] * dt
            q["p"][1] += q["v"][1] * dt
        live = [q for q in live if q["life"] > 0]
        elapsed += dt
    out = []
    for q in live:
        f = q["age"] / (q["age"] + q["life"])
        (c0, c1), (s0, s1) = q["c"], q["s"]
        colour = tuple(int(255 * (x + (y - x) * f)) for x, y in zip(c0, c1))
        out.append((q["p"][0], q["p"][1], s0 + (s1 - s0) * f, colour))
    return out


def preview(entry, out, size):
    """A still of the effect for the contact sheet, after it has run a while; a texture
    shows on its own."""
    img = Image.new("RGBA", (size, size), (30, 30, 50, 255))
    if not entry.name.endswith(".plist"):
        with Image.open(os.path.join(out, entry.name)) as tex:
            img.alpha_composite(tex.convert("RGBA").resize((size // 2, size // 2)),
                                (size // 4, size // 4))
        return img
    name = entry.name[:-len(".plist")]
    effect = dict(BASE, configName=name, **{k: v for k, v in EFFECTS[name].items()
                                           if k != "texture"})
    with Image.open(os.path.join(out, EFFECTS[name]["texture"])) as tex:
        texture_img = tex.convert("RGBA")
    k = size / 520  # design points to preview pixels
    top = effect["angle"] == 270  # falling effects start at the top edge
    ox, oy = size / 2, size * (0.05 if top else 0.5)
    for x, y, s, colour in simulate(effect, min(1.0, effect["particleLifespan"] * 0.6)):
        side = max(3, int(s * k * 1.6))
        sprite = ImageChops.multiply(texture_img.resize((side, side)),
                                     Image.new("RGBA", (side, side), colour))
        img.alpha_composite(sprite, (int(ox + x * k - side / 2) % size,
                                     int(oy - y * k - side / 2) % size))
    return img
