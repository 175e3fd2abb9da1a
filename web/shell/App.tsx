export function App() {
  return (
    <div className="app-root">
      <h1>Velmora</h1>
    </div>
  );
}
