/*
 * Lays out each active, non-empty text of the scene as world-space triangles on the CPU and draws
 * them all with one call. SetTextFont stores the font, texture and texel size that DrawTexts
 * reads, so nothing is drawn until it has supplied a font and a non-zero texture. Layout runs in
 * font pixels, y up from the anchor point; a scale per text and its model matrix then carry each
 * corner into the world. The vertices collect in _textVertices, whose storage is reused between
 * frames, and StreamData uploads them.
 */
#include "backend/Renderer.h"

#include <algorithm>

#include <imgui.h>
#include <imgui_internal.h>

#include "engine/render/RenderScene.h"
#include "engine/render/TextMesh.h"

// The world's texts (labels over gates and the crowd): glyph quads cut from the UI's font
// atlas, drawn in 3D with an outline the shader adds from the atlas's padding.

namespace throng::backend {

void Renderer::SetTextFont(const ImFont* font, GLuint atlasTexture, int atlasWidth, int atlasHeight)
{
    // Only the pointer is kept, so the font must outlive every DrawTexts call that uses it.
    _font = font;
    _fontTexture = atlasTexture;
    // One texel in UV units; a dimension below 1 counts as 1, so the division never meets zero.
    _fontTexel = glm::vec2(1.0f / static_cast<float>(std::max(1, atlasWidth)), 1.0f / static_cast<float>(std::max(1, atlasHeight)));
}

void Renderer::DrawTexts(const engine::RenderScene& scene)
{
    if (_font == nullptr || _fontTexture == 0) return;
    _textVertices.clear();
    const float size = _font->FontSize;
    // Quads reach past each glyph's box so the outline has room; the atlas padding is wider.
    const float pad = 3.0f;
    for (const engine::TextMesh* text : scene.TextMeshes()) {
        if (!text->IsActiveAndEnabled() || text->GetText().empty()) continue;
        const std::string& s = text->GetText();
        glm::mat4 blended;
        const glm::mat4& model = scene.DrawMatrix(*text, blended);
        const float scale = text->GetCharacterSize() / size;
        const engine::Color c = text->GetColor();
        const glm::vec4 color(c.r, c.g, c.b, c.a);
        // Anchors count row by row, three to a row: 5 gives column 2 and row 1, so lines end at
        // the origin and the block is centred on it vertically.
        const int anchor = static_cast<int>(text->GetAnchor());
        const int column = anchor % 3;  // left, centre, right
        const int row = anchor / 3;     // upper, middle, lower

        int lines = 1;
        for (char ch : s) lines += ch == '\n' ? 1 : 0;
        const float blockHeight = static_cast<float>(lines) * size;
        // Two lines at size 16 make a block of 32, so top is 0, 16 or 32 by row and the lines
        // descend from there.
        float top = 0.0f;
        if (row == 1) top = 0.5f * blockHeight;
        if (row == 2) top = blockHeight;

        const char* p = s.data();
        const char* end = s.data() + s.size();
        float lineTop = top;
        // With <= a text ending in a newline still gets its empty last line, as counted in lines;
        // the break below keeps p from stepping past end.
        while (p <= end) {
            const char* lineEnd = std::find(p, end, '\n');
            const float width = _font->CalcTextSizeA(size, 1e9f, 0.0f, p, lineEnd).x;
            float x = 0.0f;
            if (column == 1) x = -0.5f * width;
            if (column == 2) x = -width;
            for (const char* q = p; q < lineEnd;) {
                unsigned int cp = 0;
                // At least one byte is consumed per turn, so the loop ends even when decoding
                // reports 0.
                q += std::max(1, ImTextCharFromUtf8(&cp, q, lineEnd));
                const ImFontGlyph* g = _font->FindGlyph(static_cast<ImWchar>(cp));
                if (g == nullptr) continue;
                if (g->Visible) {
                    // The quad and its UV rectangle widen by the same pad, so the glyph itself is
                    // not stretched. Glyph Y0 and Y1 grow downward, hence the subtraction.
                    const float x0 = x + g->X0 - pad, x1 = x + g->X1 + pad;
                    const float y0 = lineTop - g->Y0 + pad, y1 = lineTop - g->Y1 - pad;
                    const float u0 = g->U0 - pad * _fontTexel.x, u1 = g->U1 + pad * _fontTexel.x;
                    const float v0 = g->V0 - pad * _fontTexel.y, v1 = g->V1 + pad * _fontTexel.y;
                    auto corner = [&](float lx, float ly, float u, float v) {
                        const glm::vec4 w = model * glm::vec4(lx * scale, ly * scale, 0.0f, 1.0f);
                        return TextVertex{glm::vec3(w), glm::vec2(u, v), color};
                    };
                    const TextVertex a = corner(x0, y0, u0, v0), b = corner(x1, y0, u1, v0);
                    const TextVertex cc = corner(x1, y1, u1, v1), d = corner(x0, y1, u0, v1);
                    _textVertices.insert(_textVertices.end(), {a, b, cc, a, cc, d});
                }
                // Invisible glyphs such as spaces add no quad but still move the pen.
                x += g->AdvanceX;
            }
            lineTop -= size;
            if (lineEnd == end) break;
            p = lineEnd + 1;
        }
    }
    if (_textVertices.empty()) return;
    StreamData(_textBuffer, _textCapacity, _textVertices.data(), _textVertices.size() * sizeof(TextVertex));
    _text.Use();
    SetCommonUniforms(_text);
    _text.Set("uTexel", _fontTexel);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _fontTexture);
    _text.Set("uAtlas", 0);
    glBindVertexArray(_textVao);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_textVertices.size()));
    ++_stats.drawCalls;
}

}  // namespace throng::backend
